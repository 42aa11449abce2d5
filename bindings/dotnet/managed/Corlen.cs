using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using QorObjects;
using Vantrel.Qor.Interop;
using Vantrel.Qor.Managed;

namespace Vantrel.Qor
{
    public partial class Corlen
    {
        /// <summary>
        /// Reads a view and shows the callback, which may be null, the QorView and then each QorRow. What the callback
        /// throws ends the call and reaches the caller unchanged.
        /// </summary>
        public QorView GetView(QorViewDefn defn, Action<QorBase> ObjCreatedCallback)
        {
            if (ObjCreatedCallback == null) return GetView(defn);
            QorView view = null;
            HostCall.Run(call =>
                view = NativeGetView(defn, call.Doing(created => ObjCreatedCallback(Wire.ToObject<QorBase>(created)))));
            return view;
        }

        /// <summary>
        /// Runs an SQL statement over a published view and writes one JSON document to the stream, which stays open. A
        /// failure of the library or the server is reported in the document; what a callback or the stream throws
        /// reaches the caller. GetMappedValues is never called and may be null.
        /// </summary>
        public void QorViewBySql(string Sql, Stream OutputStream, Func<string, QorPublishedView> GetPublishedView,
                                 Func<QorPublishedView, IEnumerable<QorDataColumnInfo>> GetViewColumns,
                                 Func<QorPublishedView, QorRow, Hashtable> GetMappedValues,
                                 Func<QorPublishedView, QorViewDefn> GetViewDefn, RequestContextNet Context)
        {
            if (OutputStream == null) throw new ArgumentNullException("OutputStream");

            // The host gets back the very object that it gave, which may be of a class of its own.
            QorPublishedView published = null;
            Func<IntPtr, QorPublishedView> own = handle =>
            {
                var view = Wire.ToObject<QorPublishedView>(handle);
                return view == published ? published : view;
            };
            Action<byte[]> write = bytes => OutputStream.Write(bytes, 0, bytes.Length);

            HostCall.Run(call => NativeViewBySql(
                Sql,
                call.Doing(text => write(Wire.ToBytes(text))),
                call.Doing(nothing => OutputStream.Flush()),
                call.Returning(name => published = GetPublishedView(Wire.ToString(name))),
                call.Returning(view => QorDataColumnInfos.From(GetViewColumns(own(view)))),
                call.Returning(view => GetViewDefn(own(view))),
                Context));
        }
    }
}
