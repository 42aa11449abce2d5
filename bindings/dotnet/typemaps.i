// How each kind of C++ type appears in C#. The conversions themselves are in native/crossing.h and managed/Wire.cs.

%nspace;
%naturalvar;
%csconst(1);

%warnfilter(SWIGWARN_PARSE_KEYWORD) std::string;
namespace std {
typedef int int32_t;
typedef unsigned int uint32_t;
typedef long long int64_t;
typedef unsigned long long uint64_t;
class string;
template <class T> class optional {};
template <class T> class shared_ptr {};
template <class T> class vector {};
}

// Nothing unwinds into .NET.
%allowexception;
%exception %{
  const Interop::Changing changing(!Interop::OnlyReads("$wrapname"));
  try {
    $action
  } catch (...) {
    Interop::ReportFailure();
    return $null;
  }
%}
%feature("except:canthrow", "1");

// Every class is a NativeObject. A handle shares its object, so no destructor is wrapped.
%nodefaultdtor;
%rename("$ignore", %$isdestructor) "";
%typemap(csimports) SWIGTYPE "using global::Vantrel.Qor.Interop;"
%typemap(csbase, notderived="1") SWIGTYPE "global::Vantrel.Qor.Interop.NativeObject"
%typemap(csclassmodifiers) SWIGTYPE "public partial class"
%typemap(csinterfaces) SWIGTYPE ""
%typemap(csdispose) SWIGTYPE ""
%typemap(csdisposing) SWIGTYPE ""
%typemap(csdisposing_derived) SWIGTYPE ""
%typemap(csbody) SWIGTYPE %{
  internal $csclassname(global::System.IntPtr handle, bool owned) : base(handle, owned) {}
%}
%typemap(csbody_derived) SWIGTYPE %{
  internal $csclassname(global::System.IntPtr handle, bool owned) : base(handle, owned) {}
%}
%typemap(in, canthrow=1) SWIGTYPE *, const SWIGTYPE & "if (!Interop::Take($input, $1)) return $null;"
%typemap(csin) const SWIGTYPE & "Wire.FromObject($csinput)"
%typemap(out, canthrow=1) SWIGTYPE * "$result = Interop::Give($1);"

// A C++ value that C# hands over as `Wire.FROM(argument)` and receives as `Wire.TO(result)`.
%define %crosses(CPP, CS, C_WIRE, CS_WIRE_IN, CS_WIRE_OUT, FROM, TO)
%typemap(ctype) CPP, const CPP & "C_WIRE"
%typemap(imtype, out="CS_WIRE_OUT") CPP, const CPP & "CS_WIRE_IN"
%typemap(cstype) CPP, const CPP & "CS"
%typemap(in, canthrow=1) const CPP & (CPP value) %{
  if (!Interop::Take($input, value)) return $null;
  $1 = &value;
%}
%typemap(out, canthrow=1) CPP "$result = Interop::Give<CPP >($1);"
%typemap(out, canthrow=1) const CPP & "$result = Interop::Give<CPP >(*$1);"
%typemap(csin) const CPP & "Wire.FROM($csinput)"
%typemap(csout, excode=SWIGEXCODE) CPP, const CPP & {
    var wire = $imcall;$excode
    return Wire.TO(wire);
  }
%typemap(csvarout, excode=SWIGEXCODE2) const CPP & %{
    get {
      var wire = $imcall;$excode
      return Wire.TO(wire);
    } %}
%enddef

// A text that an object lent by a block of rows may hold already; the holder keeps it until it has been read.
%define %as_text(CPP, CS, FROM, TO)
%crosses(CPP, CS, Interop::Text, byte[], global::System.IntPtr, FROM, TO)
%typemap(csvarout, excode=SWIGEXCODE2) const CPP & %{
    get {
      global::System.IntPtr wire;
      object holder;
      if (!Prefetched("$imfuncname", out wire, out holder)) {
        wire = $imcall;$excode
      }
      var value = Wire.TO(wire);
      global::System.GC.KeepAlive(holder);
      return value;
    } %}
%enddef

%define %as_number(CPP, CS, FROM, TO)
%crosses(CPP, CS, Interop::Number, long, long, FROM, TO)
%enddef

%define %nullable(CPP, CS)
%template() std::optional<CPP >;
%as_number(std::optional<CPP >, CS?, FromNullable, ToNullable<CS>)
%enddef

%define %shared(CPP, CS)
%template() std::shared_ptr<CPP >;
%crosses(std::shared_ptr<CPP >, CS, void *, global::System.Runtime.InteropServices.HandleRef, global::System.IntPtr,
         FromObject, ToObject<CS>)
%typemap(csvarout, excode=SWIGEXCODE2) const std::shared_ptr<CPP > & %{
    get {
      long changes;
      CS kept = (CS)KeptProperty("$imfuncname", out changes);
      if (!ReferenceEquals(kept, null)) return kept;
      var wire = $imcall;$excode
      return KeepProperty<CS>("$imfuncname", wire, changes);
    } %}
%enddef

// A class that derives from QorBase. `SCOPE` and `NAMESPACE` are its namespace in C++ and in C#.
%define %object_in(SCOPE, NAMESPACE, NAME)
%shared(SCOPE::NAME, global::NAMESPACE.NAME)
%{
[[maybe_unused]] static const bool registered_##NAME = Interop::RegisterClass(typeid(SCOPE::NAME), "NAMESPACE.NAME");
%}
%enddef

%define %object(NAME)
%object_in(QorObjects, QorObjects, NAME)
%enddef

// A class with a `Dispose`. The collector leaves it alone until then, and frees what remains of it afterwards, so that
// disposing never takes the native object from under a call on another thread.
%define %disposable(CPP, CS)
%shared(CPP, CS)
%rename(DisposeNative) CPP::Dispose;
%csmethodmodifiers CPP::Dispose "private";
%typemap(csinterfaces) CPP "global::System.IDisposable"
%typemap(csbody) CPP %{
  internal $csclassname(global::System.IntPtr handle, bool owned) : base(handle, owned) {
    KeepUntilDisposed();
  }

  public void Dispose() {
    DisposeNative();
    ReleaseWhenCollected();
  }
%}
%enddef

// The few native steps on which NativeList builds IList.
namespace QorObjects {
template <class Item>
class ListOf {
public:
    ListOf();
    %extend {
        std::int32_t NativeCount() { return static_cast<std::int32_t>($self->size()); }
        Item NativeGet(std::int32_t index) { return *Interop::Position(*$self, index); }
        void NativeSet(std::int32_t index, const Item& item) { *Interop::Position(*$self, index) = item; }
        void NativeInsert(std::int32_t index, const Item& item) {
            $self->insert(Interop::Position(*$self, index, 1), item);
        }
        void NativeRemove(std::int32_t index) { $self->erase(Interop::Position(*$self, index)); }
        std::shared_ptr<std::vector<Item> > NativeClone() { return Interop::CloneList(*$self); }
    }
};
}
%csmethodmodifiers NativeCount "internal override";
%csmethodmodifiers NativeGet "internal override";
%csmethodmodifiers NativeSet "internal override";
%csmethodmodifiers NativeInsert "internal override";
%csmethodmodifiers NativeRemove "internal override";
%csmethodmodifiers NativeClone "private";

// A method takes any sequence in place of a list. A property takes only the list's own class, since it keeps the list.
%define %list_of(NAME, CPP_ITEM, CS_ITEM)
%template() std::vector<CPP_ITEM >;
%shared(std::vector<CPP_ITEM >, global::QorObjects.NAME)
%typemap(cstype, out="global::QorObjects.NAME") const std::shared_ptr<std::vector<CPP_ITEM > > &
    "global::System.Collections.Generic.IEnumerable<CS_ITEM>"
%typemap(csin) const std::shared_ptr<std::vector<CPP_ITEM > > &
    "Wire.FromObject(global::QorObjects.NAME.From($csinput))"
%typemap(csbase) QorObjects::ListOf<CPP_ITEM > "global::Vantrel.Qor.Interop.NativeList<CS_ITEM>"
%typemap(csclassmodifiers) QorObjects::ListOf<CPP_ITEM > "public sealed partial class"
%typemap(cscode) QorObjects::ListOf<CPP_ITEM > %{
  public NAME(global::System.Collections.Generic.IEnumerable<CS_ITEM> items) : this() {
    AddRange(items);
  }

  internal static NAME From(global::System.Collections.Generic.IEnumerable<CS_ITEM> items) {
    return items == null ? null : items as NAME ?? new NAME(items);
  }

  internal override NativeObject DeepCopy() {
    return NativeClone();
  }
%}
%template(NAME) QorObjects::ListOf<CPP_ITEM >;
%enddef

// An object class, and the class of its lists.
%define %listed(ITEM, LIST)
%object(ITEM)
%list_of(LIST, std::shared_ptr<QorObjects::ITEM>, global::QorObjects.ITEM)
%enddef
