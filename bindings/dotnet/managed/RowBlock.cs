using System;
using System.Runtime.InteropServices;
using System.Threading;
using QorObjects;

namespace Vantrel.Qor.Interop
{
    /// <summary>
    /// A run of a view's rows that one call has copied out of the native list, as native/row_blocks.cpp lays it out: a
    /// share of every row, of its two lists and of their members and cells, with the texts that a host reads of members
    /// (ID, Name) and cells (Value, ID). The instances made of it borrow its shares and have no finalizer. The rows and
    /// their lists are lent by its smaller part, Rows, and the members and cells by the block itself, so that a host that
    /// keeps rows keeps no members, cells and texts. What it has copied holds for as long as Bridge.Changes is `Changes`;
    /// after that its instances ask native code, as any other.
    /// </summary>
    internal sealed unsafe class RowBlock
    {
        // As in native/row_blocks.cpp.
        enum Kind { Row, Members, Cells, Member, Cell }

        [StructLayout(LayoutKind.Sequential)]
        struct Slot
        {
            // The handle: its class's name, its object's address, and its share. Pointers compare without a call.
            internal void* Name;
            internal void* Address;
            internal void* Share;
            internal void* Count;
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

        /// <summary>A class's name, as native code gives it, and its constructor. Threads may lend together.</summary>
        sealed class Made
        {
            internal readonly void* Name;
            internal readonly Func<IntPtr, bool, NativeObject> Constructor;

            internal Made(void* name, Func<IntPtr, bool, NativeObject> constructor)
            {
                Name = name;
                Constructor = constructor;
            }
        }

        /// <summary>Slots of native memory, and what has been lent of them.</summary>
        abstract class Part
        {
            protected readonly IntPtr part;
            protected readonly Slot* slots;
            // The class of the last object lent of each kind.
            readonly Made[] made = new Made[5];

            protected Part(IntPtr part)
            {
                this.part = part;
                slots = *(Slot**)part;
            }

            ~Part()
            {
                qor_slots_free(part);
            }

            /// <summary>An instance on the handle at this slot, or null for an empty one.</summary>
            internal NativeObject Lend(int at)
            {
                Slot* slot = slots + at;
                if (slot->Address == null) return null;
                int kind = (int)slot->Kind;
                Made last = Volatile.Read(ref made[kind]);
                if (last == null || last.Name != slot->Name)
                {
                    last = new Made(slot->Name, Wire.ConstructorFor((IntPtr)slot->Name, DeclaredType(slot->Kind)));
                    Volatile.Write(ref made[kind], last);
                }
                NativeObject obj = last.Constructor((IntPtr)slot, false);
                obj.LentBy(this, at);
                return obj;
            }
        }

        /// <summary>
        /// The rows, three slots each: the row's, its RowDimensions' and its Columns'. A row that a host keeps must keep
        /// neither the list of rows that it came from nor the block's members and cells, so it holds the list weakly,
        /// and its block only while the block is the list's latest.
        /// </summary>
        sealed class Rows : Part
        {
            readonly WeakReference<QorRows> list;
            internal readonly int First;
            internal readonly int Count;
            internal readonly long Changes;
            internal RowBlock Block;

            internal Rows(IntPtr part, QorRows list, int first, long changes) : base(part)
            {
                this.list = new WeakReference<QorRows>(list);
                First = first;
                Count = *(int*)(part + 2 * IntPtr.Size);
                Changes = changes;
            }

            /// <summary>A block that holds the row at this index of the list as the list is now, or null.</summary>
            internal RowBlock Latest(int row, long changes)
            {
                RowBlock block = Volatile.Read(ref Block);
                if (block != null && block.Changes == changes) return block;
                QorRows rows;
                return list.TryGetTarget(out rows) ? rows.BlockAt(row, changes) : null;
            }

            internal Slot* At(int slot)
            {
                return slots + slot;
            }
        }

        /// <summary>The members and cells, and their texts.</summary>
        sealed class Items : Part
        {
            internal readonly long Changes;
            readonly byte* texts;

            internal Items(IntPtr part, long changes) : base(part)
            {
                Changes = changes;
                texts = *(byte**)(part + IntPtr.Size);
            }

            internal Slot* At(int slot)
            {
                return slots + slot;
            }

            internal IntPtr Text(int offset)
            {
                return (IntPtr)(texts + offset);
            }
        }

        readonly Rows rows;
        readonly Items items;

        internal int First
        {
            get { return rows.First; }
        }

        /// <summary>How many rows it holds.</summary>
        internal int Count
        {
            get { return rows.Count; }
        }

        internal long Changes
        {
            get { return rows.Changes; }
        }

        RowBlock(Rows rows, Items items)
        {
            this.rows = rows;
            this.items = items;
            rows.Block = this;
        }

        /// <summary>Tells its rows that it is no longer their list's latest block.</summary>
        internal void Retire()
        {
            Volatile.Write(ref rows.Block, null);
        }

        /// <summary>Up to `wanted` rows from `first` on, or null when there is none there.</summary>
        internal static RowBlock Fetch(QorRows list, int first, int wanted, long changes)
        {
            IntPtr items;
            IntPtr rows = qor_rows_block(list.swigCPtr, first, wanted, out items);
            if (QorNativePINVOKE.SWIGPendingException.Pending) throw QorNativePINVOKE.SWIGPendingException.Retrieve();
            return rows == IntPtr.Zero ? null : new RowBlock(new Rows(rows, list, first, changes), new Items(items, changes));
        }

        /// <summary>Whether it holds the row at this index of the list; the row may be null.</summary>
        internal bool TryRow(int index, out QorRow row)
        {
            row = null;
            if (index < First || index - First >= Count) return false;
            row = (QorRow)rows.Lend(3 * (index - First));
            return true;
        }

        // What follows serves the instances that a block has lent: each passes its owner and its slot.

        /// <summary>A row's list, or null where no block holds what the property gives.</summary>
        internal static NativeObject Property(object owner, int slot, string property, long changes)
        {
            var lender = owner as Rows;
            if (lender == null || lender.Changes != changes || lender.At(slot)->Kind != Kind.Row) return null;
            if (ReferenceEquals(property, RowDimensionsGetter)) return lender.Lend(slot + 1);
            if (ReferenceEquals(property, ColumnsGetter)) return lender.Lend(slot + 2);
            return null;
        }

        /// <summary>The count of a lent list, if nothing has changed since it was lent.</summary>
        internal static bool ListCount(object owner, int slot, long changes, out int count)
        {
            count = 0;
            var lender = owner as Rows;
            if (lender == null || lender.Changes != changes) return false;
            Slot* list = lender.At(slot);
            if (list->Kind != Kind.Members && list->Kind != Kind.Cells) return false;
            count = list->Second;
            return true;
        }

        /// <summary>
        /// An item of a lent list, which may be null, if a block of its rows holds the list as it is now. The list's
        /// own block may be gone by, as when a host walks rows that it read before: the list then finds its row in the
        /// rows' latest block, which it may fetch.
        /// </summary>
        internal static bool Item(object owner, int slot, int index, long changes, out NativeObject item)
        {
            item = null;
            var lender = owner as Rows;
            if (lender == null) return false;
            Slot* own = lender.At(slot);
            if (own->Kind != Kind.Members && own->Kind != Kind.Cells) return false;
            int row = lender.First + slot / 3;
            RowBlock block = lender.Latest(row, changes);
            if (block == null || row < block.First || row - block.First >= block.Count) return false;
            Slot* list = block.rows.At(3 * (row - block.First) + slot % 3);
            if (list->Address != own->Address || index < 0 || index >= list->Second) return false;
            item = block.items.Lend(list->First + index);
            return true;
        }

        /// <summary>The text that the property gives, as it crosses, if a block holds it.</summary>
        internal static bool Text(object owner, int slot, string property, long changes, out IntPtr wire)
        {
            wire = IntPtr.Zero;
            var lender = owner as Items;
            if (lender == null) return false;
            Slot* item = lender.At(slot);
            int offset;
            if (item->Kind == Kind.Cell && ReferenceEquals(property, CellValueGetter)) offset = item->First;
            else if (item->Kind == Kind.Member && ReferenceEquals(property, MemberNameGetter)) offset = item->Second;
            else if (item->Kind == Kind.Cell && ReferenceEquals(property, CellIdGetter)) offset = item->Second;
            else if (item->Kind == Kind.Member && ReferenceEquals(property, MemberIdGetter)) offset = item->First;
            else return false;
            if (offset < NullText || lender.Changes != changes) return false;
            if (offset >= 0) wire = lender.Text(offset);
            return true;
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

        [DllImport("qor_dotnet")] static extern IntPtr qor_rows_block(HandleRef list, int first, int wanted, out IntPtr items);
        [DllImport("qor_dotnet")] static extern void qor_slots_free(IntPtr slots);
    }
}
