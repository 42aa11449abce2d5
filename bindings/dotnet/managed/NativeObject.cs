using System;
using System.Runtime.InteropServices;
using System.Runtime.Serialization;
using System.Threading;

namespace Vantrel.Qor.Interop
{
    /// <summary>
    /// Base of the library's classes. An instance holds one share of a native object, which lives for as long as any
    /// instance or any other native object refers to it. Instances that share the same native object are equal.
    /// </summary>
    public abstract class NativeObject
    {
        /// <summary>
        /// Lets go of a share once the instance that holds it has gone. It is an object of its own so that an instance
        /// whose share lies in a block of rows has no finalizer, which makes it cheap to make and to collect.
        /// </summary>
        sealed class Share
        {
            IntPtr handle;

            internal Share(IntPtr handle)
            {
                this.handle = handle;
            }

            // A disposed object is registered for finalization again each time it is disposed.
            ~Share()
            {
                IntPtr released = Interlocked.Exchange(ref handle, IntPtr.Zero);
                if (released != IntPtr.Zero) Bridge.qor_release(released);
            }
        }

        /// <summary>What a property of an object last gave. Never changed, so that threads may read it together.</summary>
        sealed class Kept
        {
            internal readonly string Property;
            internal readonly IntPtr Address;
            internal readonly long Changes;
            internal readonly NativeObject Value;
            internal readonly Kept Next;

            internal Kept(string property, IntPtr address, long changes, NativeObject value, Kept next)
            {
                Property = property;
                Address = address;
                Changes = changes;
                Value = value;
                Next = next;
            }
        }

        IntPtr handle;
        // The Share of the handle, or the RowBlock that holds it at `slot`.
        object owner;
        int slot;
        Kept kept;

        // The instance owns the handle, unless a block lends it.
        internal NativeObject(IntPtr handle, bool owned)
        {
            this.handle = handle;
            if (owned && handle != IntPtr.Zero) owner = new Share(handle);
        }

        /// <summary>Makes a part of a block of rows the owner of the handle, which lies at this slot of it.</summary>
        internal void LentBy(object lender, int slot)
        {
            owner = lender;
            this.slot = slot;
        }

        /// <summary>What owns the handle: its own share, or the block of rows that lends it at Slot.</summary>
        internal object Owner
        {
            get { return owner; }
        }

        internal int Slot
        {
            get { return slot; }
        }

        /// <summary>Until ReleaseWhenCollected, the collector leaves the share alone.</summary>
        internal void KeepUntilDisposed()
        {
            if (owner is Share) GC.SuppressFinalize(owner);
        }

        internal void ReleaseWhenCollected()
        {
            if (owner is Share) GC.ReRegisterForFinalize(owner);
        }

        // The generated code knows it by this name. A HandleRef keeps this instance, and so its share, alive until the
        // call has returned.
        internal HandleRef swigCPtr
        {
            get { return new HandleRef(this, handle); }
        }

        /// <summary>
        /// What a block of rows has copied of a text property, if it still holds; else false. The holder keeps the text
        /// until it has been read.
        /// </summary>
        internal bool Prefetched(string property, out IntPtr wire, out object holder)
        {
            return RowBlock.Text(owner, slot, property, Bridge.Changes, out wire, out holder);
        }

        // A property of an object or a list gives the same instance for as long as it holds the same native object: a
        // host that reads `row.Columns[c]` for each cell makes one instance of the list, not one for each cell. Until
        // something may have changed a native object (Bridge.Changes), reading the property again does not even call
        // native code; after, it asks for the property and keeps the instance if the object is the same. `property`
        // is the name of the property's native getter, which tells it from one of the same name in another class.

        /// <summary>What the property gave, if nothing may have changed since; else null. Sets what the count is.</summary>
        internal NativeObject KeptProperty(string property, out long changes)
        {
            changes = Bridge.Changes;
            Kept first = Volatile.Read(ref kept);
            for (Kept entry = first; entry != null; entry = entry.Next)
            {
                if (ReferenceEquals(entry.Property, property)) return entry.Changes == changes ? entry.Value : null;
            }
            NativeObject lent = RowBlock.Property(owner, slot, property, changes);
            if (lent == null) return null;
            Volatile.Write(ref kept, new Kept(property, lent.Address, changes, lent, first));
            return lent;
        }

        /// <summary>Takes over the handle that the property has given, which is null or a new share of its object.</summary>
        internal T KeepProperty<T>(string property, IntPtr given, long changes) where T : NativeObject
        {
            if (given == IntPtr.Zero) return null;
            IntPtr address = Wire.AddressOf(given);
            Kept first = Volatile.Read(ref kept);
            NativeObject value = null;
            for (Kept entry = first; entry != null && value == null; entry = entry.Next)
            {
                if (ReferenceEquals(entry.Property, property) && entry.Address == address) value = entry.Value;
            }
            if (value == null)
            {
                value = Wire.ToObject<T>(given);
            }
            else
            {
                Bridge.qor_release(given);
            }
            Volatile.Write(ref kept, new Kept(property, address, changes, value, Without(first, property)));
            return (T)value;
        }

        static Kept Without(Kept entries, string property)
        {
            if (entries == null) return null;
            Kept rest = Without(entries.Next, property);
            if (ReferenceEquals(entries.Property, property)) return rest;
            return rest == entries.Next ? entries
                                        : new Kept(entries.Property, entries.Address, entries.Changes, entries.Value, rest);
        }

        IntPtr Address
        {
            get
            {
                IntPtr address = handle == IntPtr.Zero ? IntPtr.Zero : Wire.AddressOf(handle);
                // Until the address has been read, the share must not be released.
                GC.KeepAlive(this);
                return address;
            }
        }

        internal virtual NativeObject DeepCopy()
        {
            throw new SerializationException(GetType() + " cannot be copied.");
        }

        /// <summary>Whether the other is a handle on the same native object.</summary>
        public override bool Equals(object other)
        {
            var native = other as NativeObject;
            return !ReferenceEquals(native, null) && Address == native.Address;
        }

        /// <summary>The same for every handle on one native object.</summary>
        public override int GetHashCode()
        {
            return Address.GetHashCode();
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
