using System;
using System.Runtime.InteropServices;
using System.Threading;
using QorObjects;

namespace Vantrel.Qor.Interop
{
    /// <summary>The native entry points that are not generated, and the two ways back from native code.</summary>
    internal static class Bridge
    {
        const string Library = "qor_dotnet";

        // As in native/crossing.cpp.
        enum Failure { Other, Library, Host, ArgumentNull, NullReference, InvalidCast, Overflow, Range, Memory }

        delegate void Raise(Failure failure, int number, IntPtr code, IntPtr message, IntPtr details);
        delegate void Invoke(IntPtr callback, IntPtr argument, IntPtr reply);

        // The count of native/crossing.h's CountChange.
        static readonly unsafe long* changes = qor_changes();

        /// <summary>
        /// The count of calls that may have changed a native object. What was read of one holds while it stays.
        /// </summary>
        internal static unsafe long Changes
        {
            get { return Volatile.Read(ref *changes); }
        }

        internal static unsafe void CountChange()
        {
            Interlocked.Increment(ref *changes);
        }

        // Native code holds pointers to these, which the collector cannot see.
        static readonly Raise raise = SetPending;
        static readonly Invoke invoke = HostCall.Dispatch;

        internal static bool Connect()
        {
            qor_connect_failures(raise);
            qor_connect_callbacks(invoke);
            return true;
        }

        static void SetPending(Failure failure, int number, IntPtr code, IntPtr message, IntPtr details)
        {
            Exception exception;
            try
            {
                exception = ToException(failure, number, Wire.ToString(code), Wire.ToString(message),
                                        Wire.ToString(details));
            }
            catch (OutOfMemoryException exhausted)
            {
                exception = exhausted;
            }
            QorNativePINVOKE.SWIGPendingException.Set(exception);
        }

        static Exception ToException(Failure failure, int number, string code, string message, string details)
        {
            switch (failure)
            {
                case Failure.Library: return new QorError(code, message, details);
                case Failure.Host: return new HostCall.Failed(number);
                case Failure.ArgumentNull: return new ArgumentNullException(message);
                case Failure.NullReference: return new NullReferenceException(message);
                case Failure.InvalidCast: return new InvalidCastException(message);
                case Failure.Overflow: return new OverflowException(message);
                case Failure.Range: return new ArgumentOutOfRangeException(message);
                case Failure.Memory: return new OutOfMemoryException();
                default: return new ExternalException(message);
            }
        }

        [DllImport(Library)] static extern void qor_connect_failures(Raise raise);
        [DllImport(Library)] static extern void qor_connect_callbacks(Invoke invoke);
        [DllImport(Library)] internal static extern void qor_release(IntPtr handle);
        [DllImport(Library)] static extern unsafe long* qor_changes();
        [DllImport(Library)] internal static extern void qor_reply_object(IntPtr reply, HandleRef handle);
        [DllImport(Library)] internal static extern void qor_reply_failure(IntPtr reply, int number, byte[] message);
    }
}
