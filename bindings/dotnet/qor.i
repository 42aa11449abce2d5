// The .NET assembly's view of include/qor. A new class of the host interface needs its line here; new fields and
// methods need nothing.

%module QorNative

%{
#include "native/callbacks.h"
#include "native/crossing.h"

namespace Interop = Vantrel::Qor::Interop;
%}

%pragma(csharp) moduleclassmodifiers="internal class"
%pragma(csharp) imclasscode=%{
  internal static readonly bool Connected = global::Vantrel.Qor.Interop.Bridge.Connect();
%}

%include "typemaps.i"

// Values that are .NET's own types, or are written out in managed/.
%ignore QorObjects::BoxedType;
%ignore QorObjects::BoxedValue;
%ignore QorObjects::QorDate;
%ignore Vantrel::Qor::QorQueryOptions;
%template() std::optional<std::string>;
%as_text(std::string, string, FromString, ToString)
%as_text(std::optional<std::string>, string, FromString, ToString)
%as_text(QorObjects::BoxedValue, object, FromBoxed, ToBoxed)
%as_number(QorObjects::QorDate, global::System.DateTime, FromDate, ToDate)
%nullable(bool, bool)
%nullable(int, int)
%nullable(QorObjects::QorAttributeType, global::QorObjects.QorAttributeType)
%crosses(std::optional<Vantrel::Qor::QorQueryOptions>, global::Vantrel.Qor.QorQueryOptions?,
         const Vantrel::Qor::QorQueryOptions *, global::Vantrel.Qor.QorQueryOptions[], void, FromOptions, ToNothing)

// A table is any IDictionary; Wire.FromTable copies it into one of these.
%ignore QorObjects::DictionaryEntry;
%ignore QorObjects::Hashtable::Entries;
%rename(NativeTable) QorObjects::Hashtable;
%typemap(csclassmodifiers) QorObjects::Hashtable "internal class"
%crosses(std::shared_ptr<QorObjects::Hashtable>, global::System.Collections.IDictionary, void *,
         global::System.Runtime.InteropServices.HandleRef, void, FromTable, ToNothing)

%ignore QorObjects::QorBase::QorBase(const QorBase&);
%object(QorBase)
%extend QorObjects::QorBase {
    static std::shared_ptr<QorObjects::QorBase> NativeClone(const std::shared_ptr<QorObjects::QorBase>& obj) {
        return Extensions::Clone(obj);
    }
}
%typemap(cscode) QorObjects::QorBase %{
  internal override NativeObject DeepCopy() {
    return NativeClone(this);
  }
%}
%list_of(StringList, std::string, string)

%listed(QorApplication, QorApplications)
%object(QorApplicationDefn)

%object(TraceFlags)
%object(CacheSettings)
%object(CachedObject)
%listed(CachedDimension, CachedDimensions)
%listed(CachedView, CachedViews)
%listed(QorMethod, QorMethodList)
%object(QorConfig)

%listed(TM1AttributeDefn, TM1AttributeDefns)
%listed(QorAttributeDefn, QorAttributeDefns)
%object(TM1DimensionDefn)
%object(QorLibraryDefn)
%listed(QorDimensionDefn, QorDimensionDefns)
%object(QorSubsetDefn)
%listed(QorTitleDefn, QorTitleDefns)
%listed(QorRowDefn, QorRowDefns)
%listed(QorColumnDefn, QorColumnDefns)
%listed(QorMapping, QorMappings)
%object(TM1ViewDefn)
%listed(QorViewDefn, QorViewDefns)
%object(QorPublishedView)
%listed(QorDataColumnInfo, QorDataColumnInfos)

%listed(QorListItem, QorListItems)
%object(QorList)
%listed(QorViewItem, QorViewItems)
%object(QorViewList)
%listed(QorSubsetItem, QorSubsetItems)
%object(QorSubsetList)
%listed(QorAttributeItem, QorAttributeItems)
%object(QorAttributeList)
%listed(QorHierarchyItem, QorHierarchyItems)
%object(QorHierarchyList)
%listed(QorDimensionItem, QorDimensionItems)
%object(QorDimensionList)
%listed(QorCubeItem, QorCubeItems)
%object(QorCubeList)

%listed(QorAttribute, QorAttributes)
%listed(QorMember, QorMembers)
%object(QorSubset)

%listed(SerializableTuple, SerializableTuples)
%listed(QorProcessColumn, QorProcessColumns)
%object(QorProcessDatasource)
%listed(QorProcessParameter, QorProcessParameters)
%object(QorProcessWizardData)
%object(QorProcessDefn)
%listed(QorChoreProcessParam, QorChoreProcessParams)
%listed(QorChoreProcess, QorChoreProcesses)
%object(QorChoreDefn)

%object_in(VantrelUtil, VantrelUtil, Connection)
%object_in(VantrelUtil, VantrelUtil, User)
%object_in(Vantrel::Qor, Vantrel.Qor, LogInfo)
%object(TM1ServerInformation)
%object(TM1CubeDefn)
%object(QorRuleDefn)

%listed(QorDimension, QorDimensions)
%listed(QorRowDimension, QorRowDimensions)
%listed(QorColumn, QorColumns)
%listed(QorRow, QorRows)
%object(QorRowSet)
%listed(QorColumnAttribute, QorColumnAttributes)
%object(QorView)

%disposable(Vantrel::Qor::Managed::LanguageNet, global::Vantrel.Qor.Managed.LanguageNet)
%disposable(Vantrel::Qor::Managed::ConfigNet, global::Vantrel.Qor.Managed.ConfigNet)
%disposable(Vantrel::Qor::Managed::LoggerNet, global::Vantrel.Qor.Managed.LoggerNet)
%disposable(Vantrel::Qor::Managed::DataCacheNet, global::Vantrel.Qor.Managed.DataCacheNet)
%disposable(Vantrel::Qor::Corlen, global::Vantrel.Qor.Corlen)

// managed/RequestContextNet.cs makes properties of these.
%shared(Vantrel::Qor::Managed::RequestContextNet, global::Vantrel.Qor.Managed.RequestContextNet)
%csmethodmodifiers SetDatabaseFilePath "private";
%csmethodmodifiers SetSessionId "private";
%csmethodmodifiers SetUserId "private";
%csmethodmodifiers GetPublishedViews "private";
%csmethodmodifiers SetPublishedViews "private";

// managed/Corlen.cs gives these delegates and a stream.
%ignore Vantrel::Qor::Corlen::GetView(const std::shared_ptr<QorObjects::QorViewDefn>&, ObjectCreatedCallback*);
%ignore Vantrel::Qor::Corlen::QorViewBySql;
%typemap(cstype) Interop::Callback "global::System.IntPtr"
%typemap(imtype) Interop::Callback "global::System.IntPtr"
%typemap(csin) Interop::Callback "$csinput"
%typemap(in) Interop::Callback "$1 = $input;"
%csmethodmodifiers NativeGetView "private";
%csmethodmodifiers NativeViewBySql "private";
%extend Vantrel::Qor::Corlen {
    std::shared_ptr<QorObjects::QorView> NativeGetView(const std::shared_ptr<QorObjects::QorViewDefn>& defn,
                                                       Interop::Callback created) {
        return Interop::GetView(*$self, defn, created);
    }
    void NativeViewBySql(const std::string& sql, Interop::Callback write, Interop::Callback flush,
                         Interop::Callback find, Interop::Callback columns, Interop::Callback defn,
                         const std::shared_ptr<Vantrel::Qor::Managed::RequestContextNet>& context) {
        Interop::ViewBySql(*$self, sql, write, flush, find, columns, defn, context);
    }
}

%include "qor/export.h"
%include "qor/base.h"
%include "qor/server.h"
%include "qor/config.h"
%include "qor/members.h"
%include "qor/definitions.h"
%include "qor/listings.h"
%include "qor/logging.h"
%include "qor/processes.h"
%include "qor/views.h"

// A blob need not be text, so each of its bytes is one character.
%typemap(csin) const std::optional<std::string> & Data "Wire.FromByteString($csinput)"
%typemap(csvarout, excode=SWIGEXCODE2) const std::optional<std::string> & Data %{
    get {
      var wire = $imcall;$excode
      return Wire.ToByteString(wire);
    } %}
%include "qor/applications.h"

%include "qor/holders.h"
%include "qor/corlen.h"
%include "qor/database_callbacks.h"
