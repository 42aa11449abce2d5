using System;
using System.Collections.Generic;
using System.Runtime.ExceptionServices;
using System.Runtime.InteropServices;
using System.Threading;

namespace Vantrel.Qor.Interop
{
    /// <summary>
    /// One call into the library that calls the host back. It keeps the host's functions alive, stops their exceptions
    /// before the native frames, and throws them again on the other side of those.
    /// </summary>
    internal sealed class HostCall
    {
        /// <summary>Says that the library has let the host's exception of this number pass.</summary>
        internal sealed class Failed : Exception
        {
            internal readonly int Number;

            internal Failed(int number)
            {
                Number = number;
            }
        }

        readonly List<GCHandle> callbacks = new List<GCHandle>();
        readonly List<ExceptionDispatchInfo> failures = new List<ExceptionDispatchInfo>();
        bool aborted;

        internal static void Run(Action<HostCall> body)
        {
            var call = new HostCall();
            try
            {
                body(call);
            }
            catch (Failed failed)
            {
                if (!call.aborted) call.failures[failed.Number].Throw();
            }
            finally
            {
                foreach (GCHandle callback in call.callbacks) callback.Free();
                if (call.aborted) Thread.CurrentThread.Abort();
            }
        }

        /// <summary>What native code passes to <see cref="Dispatch"/> in order to call the function.</summary>
        internal IntPtr Returning(Func<IntPtr, NativeObject> function)
        {
            Action<IntPtr, IntPtr> guarded = (argument, reply) =>
            {
                try
                {
                    Bridge.qor_reply_object(reply, Wire.FromObject(function(argument)));
                }
                catch (Exception exception)
                {
                    Keep(exception, reply);
                }
            };
            GCHandle callback = GCHandle.Alloc(guarded);
            callbacks.Add(callback);
            return GCHandle.ToIntPtr(callback);
        }

        internal IntPtr Doing(Action<IntPtr> action)
        {
            return Returning(argument =>
            {
                action(argument);
                return null;
            });
        }

        internal static void Dispatch(IntPtr callback, IntPtr argument, IntPtr reply)
        {
            // The library may have changed what the host has read, and the host may change it now.
            Bridge.CountChange();
            ((Action<IntPtr, IntPtr>)GCHandle.FromIntPtr(callback).Target)(argument, reply);
        }

        void Keep(Exception exception, IntPtr reply)
        {
            if (exception is ThreadAbortException)
            {
                // It would go on by itself at the end of the catch block.
                aborted = true;
                Thread.ResetAbort();
            }
            failures.Add(ExceptionDispatchInfo.Capture(exception));
            Bridge.qor_reply_failure(reply, failures.Count - 1, Wire.FromString(exception.Message));
        }
    }
}
