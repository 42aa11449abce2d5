using System;
using System.Runtime.InteropServices;
using System.Runtime.Serialization;

namespace Vantrel.Qor.Interop
{
    /// <summary>
    /// Base of the library's classes. An instance owns one share of a native object, which lives for as long as any
    /// instance or any other native object refers to it. Instances that share the same native object are equal.
    /// </summary>
    public abstract class NativeObject
    {
        IntPtr handle;

        // The generated constructors pass `owned`, and it is always true.
        internal NativeObject(IntPtr handle, bool owned)
        {
            this.handle = handle;
        }

        /// <summary>Lets go of this share of the native object.</summary>
        ~NativeObject()
        {
            IntPtr released = handle;
            handle = IntPtr.Zero;
            if (released != IntPtr.Zero) Bridge.qor_release(released);
        }

        // The generated code knows it by this name. A HandleRef keeps this instance alive until the call has returned.
        internal HandleRef swigCPtr
        {
            get { return new HandleRef(this, handle); }
        }

        internal virtual NativeObject DeepCopy()
        {
            throw new SerializationException(GetType() + " cannot be copied.");
        }

        /// <summary>Whether the other is a handle on the same native object.</summary>
        public override bool Equals(object other)
        {
            var native = other as NativeObject;
            return !ReferenceEquals(native, null) &&
                   Bridge.qor_address(swigCPtr) == Bridge.qor_address(native.swigCPtr);
        }

        /// <summary>The same for every handle on one native object.</summary>
        public override int GetHashCode()
        {
            return Bridge.qor_address(swigCPtr).GetHashCode();
        }

        /// <summary>Whether both are null, or handles on the same native object.</summary>
        public static bool operator ==(NativeObject left, NativeObject right)
        {
            return Equals(left, right);
        }

        /// <summary>Whether they are not handles on the same native object.</summary>
        public static bool operator !=(NativeObject left, NativeObject right)
        {
            return !Equals(left, right);
        }
    }
}
