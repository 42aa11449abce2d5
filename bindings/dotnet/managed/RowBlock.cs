using System;
using System.Runtime.InteropServices;
using System.Threading;
using QorObjects;

namespace Vantrel.Qor.Interop
{
    /// <summary>
    /// A run of a view's rows that one call has copied out of the native list, as native/row_blocks.cpp lays it out: a
    /// share of every row, of each row's members and cells and of their lists, with the texts that a host reads of
    /// members (ID, Name) and cells (Value, ID). The instances made of it borrow its shares and have no finalizer; it
    /// lets go of them all once none of them is left. What it has copied holds for as long as Bridge.Changes is
    /// `Changes`; after that its instances ask native code, as any other.
    /// </summary>
    internal sealed unsafe class RowBlock
    {
        // As in native/row_blocks.cpp.
        enum Kind { Row, Members, Cells, Member, Cell }

        [StructLayout(LayoutKind.Sequential)]
        struct Slot
        {
            // The handle: its class's name, its object's address, and its share.
            internal IntPtr Name;
            internal IntPtr Address;
            internal IntPtr Share;
            internal IntPtr Count;
            internal Kind Kind;
            internal int First;
            internal int Second;
            internal int Unused;
        }

        const int NullText = -1;

        // The native getters whose answers a block holds, as the generated code names them.
        const string RowDimensionsGetter = "QorObjects_QorRow_RowDimensions_get";
        const string ColumnsGetter = "QorObjects_QorRow_Columns_get";
        const string MemberIdGetter = "QorObjects_QorDimension_ID_get";
        const string MemberNameGetter = "QorObjects_QorDimension_Name_get";
        const string CellValueGetter = "QorObjects_QorColumn_Value_get";
        const string CellIdGetter = "QorObjects_QorColumn_ID_get";

        readonly IntPtr block;
        readonly Slot* slots;
        readonly byte* texts;

        /// <summary>The index in the list of the first row.</summary>
        internal readonly int First;

        /// <summary>How many rows it holds.</summary>
        internal readonly int Rows;

        internal readonly long Changes;

        /// <summary>A class's name, as native code gives it, and its constructor. Threads may lend together.</summary>
        sealed class Made
        {
            internal readonly IntPtr Name;
            internal readonly Func<IntPtr, bool, NativeObject> Constructor;

            internal Made(IntPtr name, Func<IntPtr, bool, NativeObject> constructor)
            {
                Name = name;
                Constructor = constructor;
            }
        }

        // The class of the last object lent of each kind.
        readonly Made[] made = new Made[5];

        RowBlock(IntPtr block, int first, long changes)
        {
            this.block = block;
            slots = *(Slot**)block;
            texts = *(byte**)(block + IntPtr.Size);
            Rows = *(int*)(block + 2 * IntPtr.Size);
            First = first;
            Changes = changes;
        }

        ~RowBlock()
        {
            qor_rows_block_free(block);
        }

        /// <summary>Up to `wanted` rows from `first` on, or null when there is none there.</summary>
        internal static RowBlock Fetch(HandleRef list, int first, int wanted, long changes)
        {
            IntPtr block = qor_rows_block(list, first, wanted);
            if (QorNativePINVOKE.SWIGPendingException.Pending) throw QorNativePINVOKE.SWIGPendingException.Retrieve();
            return block == IntPtr.Zero ? null : new RowBlock(block, first, changes);
        }

        /// <summary>Whether it holds the row at this index of the list; the row may be null.</summary>
        internal bool TryRow(int index, out QorRow row)
        {
            row = null;
            if (index < First || index - First >= Rows) return false;
            row = (QorRow)Lend(index - First);
            return true;
        }

        /// <summary>A row's list, or null where the block does not hold what the property gives.</summary>
        internal NativeObject Property(int at, string property)
        {
            Slot* slot = slots + at;
            if (slot->Kind != Kind.Row) return null;
            if (ReferenceEquals(property, RowDimensionsGetter)) return slot->First < 0 ? null : Lend(slot->First);
            if (ReferenceEquals(property, ColumnsGetter)) return slot->Second < 0 ? null : Lend(slot->Second);
            return null;
        }

        /// <summary>The count of the list at this slot, if it is one.</summary>
        internal bool Count(int at, out int count)
        {
            Slot* slot = slots + at;
            bool list = slot->Kind == Kind.Members || slot->Kind == Kind.Cells;
            count = list ? slot->Second : 0;
            return list;
        }

        /// <summary>An item of the list at this slot, if it is one and the index lies in it; the item may be null.</summary>
        internal bool Item(int at, int index, out NativeObject item)
        {
            item = null;
            Slot* slot = slots + at;
            if ((slot->Kind != Kind.Members && slot->Kind != Kind.Cells) || index < 0 || index >= slot->Second) return false;
            item = Lend(slot->First + index);
            return true;
        }

        /// <summary>The text that the property gives, as it crosses, if the block has copied it.</summary>
        internal bool Text(int at, string property, out IntPtr wire)
        {
            wire = IntPtr.Zero;
            Slot* slot = slots + at;
            int offset;
            if (slot->Kind == Kind.Cell && ReferenceEquals(property, CellValueGetter)) offset = slot->First;
            else if (slot->Kind == Kind.Member && ReferenceEquals(property, MemberNameGetter)) offset = slot->Second;
            else if (slot->Kind == Kind.Cell && ReferenceEquals(property, CellIdGetter)) offset = slot->Second;
            else if (slot->Kind == Kind.Member && ReferenceEquals(property, MemberIdGetter)) offset = slot->First;
            else return false;
            if (offset < NullText) return false;
            if (offset >= 0) wire = (IntPtr)(texts + offset);
            return true;
        }

        /// <summary>An instance on the handle at this slot, or null for an empty one.</summary>
        NativeObject Lend(int at)
        {
            Slot* slot = slots + at;
            if (slot->Address == IntPtr.Zero) return null;
            int kind = (int)slot->Kind;
            Made last = Volatile.Read(ref made[kind]);
            if (last == null || last.Name != slot->Name)
            {
                last = new Made(slot->Name, Wire.ConstructorFor(slot->Name, DeclaredType(slot->Kind)));
                Volatile.Write(ref made[kind], last);
            }
            NativeObject obj = last.Constructor((IntPtr)slot, false);
            obj.LentBy(this, at);
            return obj;
        }

        static Type DeclaredType(Kind kind)
        {
            switch (kind)
            {
                case Kind.Row: return typeof(QorRow);
                case Kind.Members: return typeof(QorRowDimensions);
                case Kind.Cells: return typeof(QorColumns);
                case Kind.Member: return typeof(QorRowDimension);
                default: return typeof(QorColumn);
            }
        }

        [DllImport("qor_dotnet")] static extern IntPtr qor_rows_block(HandleRef list, int first, int wanted);
        [DllImport("qor_dotnet")] static extern void qor_rows_block_free(IntPtr block);
    }
}
