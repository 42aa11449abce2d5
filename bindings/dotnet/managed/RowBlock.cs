using System;
using System.Runtime.InteropServices;
using System.Threading;
using QorObjects;

namespace Vantrel.Qor.Interop
{
    /// <summary>
    /// A run of a view's rows that one call has copied out of the native list, as native/row_blocks.cpp lays it out: a
    /// share of every row, of its two lists and of their members and cells, with the texts that a host reads of members
    /// (ID, Name) and cells (Value, ID). The instances made of it borrow its shares and have no finalizer. It comes in
    /// three parts, which a host keeps apart: the rows and their lists, lent by Rows; the members and cells, lent by
    /// Items; and what was copied of them, Copies, which only the block holds, for as long as it is its list's latest.
    /// What it has copied holds for as long as Bridge.Changes is `Changes`; after that its instances ask native code,
    /// as any other.
    /// </summary>
    internal sealed unsafe class RowBlock
    {
        // As in native/row_blocks.cpp.
        enum Kind { Row, Members, Cells, Member, Cell }

        [StructLayout(LayoutKind.Sequential)]
        struct Handle
        {
            // Its class's name, its object's address, and its share: a pointer and its control block. Pointers, unlike
            // IntPtr, compare without a call.
            internal void* Name;
            internal void* Address;
            internal void* Share;
            internal void* Control;
        }

        [StructLayout(LayoutKind.Sequential)]
        struct Slot
        {
            internal Handle Handle;
            internal Kind Kind;
            internal int First;
            internal int Second;
            internal int Unused;
        }

        [StructLayout(LayoutKind.Sequential)]
        struct Copied
        {
            internal Kind Kind;
            internal int First;
            internal int Second;
        }

        const int NullText = -1;

        // The native getters whose answers a block holds, as the generated code names them.
        const string RowDimensionsGetter = "QorObjects_QorRow_RowDimensions_get";
        const string ColumnsGetter = "QorObjects_QorRow_Columns_get";
        const string MemberIdGetter = "QorObjects_QorDimension_ID_get";
        const string MemberNameGetter = "QorObjects_QorDimension_Name_get";
        const string CellValueGetter = "QorObjects_QorColumn_Value_get";
        const string CellIdGetter = "QorObjects_QorColumn_ID_get";

        /// <summary>A part of native memory, which goes when nothing refers to it.</summary>
        abstract class Part
        {
            readonly IntPtr part;
            protected readonly byte* data;
            internal readonly int Count;
            // The class of the last object lent of each kind.
            readonly Wire.Made[] made = new Wire.Made[5];

            protected Part(IntPtr part)
            {
                this.part = part;
                data = *(byte**)part;
                Count = *(int*)(part + 2 * IntPtr.Size);
            }

            ~Part()
            {
                qor_part_free(part);
            }

            /// <summary>An instance on the handle, which lies at this slot of the part, or null for an empty one.</summary>
            protected NativeObject Lend(Handle* handle, Kind kind, int slot)
            {
                if (handle->Address == null) return null;
                Wire.Made last = Volatile.Read(ref made[(int)kind]);
                if (last == null || last.Name != handle->Name)
                {
                    last = new Wire.Made(handle->Name, Wire.ConstructorFor((IntPtr)handle->Name, DeclaredType(kind)));
                    Volatile.Write(ref made[(int)kind], last);
                }
                NativeObject obj = last.Constructor((IntPtr)handle, false);
                obj.LentBy(this, slot);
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
            internal readonly long Changes;
            internal RowBlock Block;

            internal Rows(IntPtr part, QorRows list, int first, long changes) : base(part)
            {
                this.list = new WeakReference<QorRows>(list);
                First = first;
                Changes = changes;
            }

            /// <summary>A block that holds the row at this index of the list as the list is now, or null.</summary>
            internal RowBlock Latest(int row, long changes)
            {
                RowBlock block = Volatile.Read(ref Block);
                if (block != null && block.Changes == changes) return block;
                QorRows rows;
                return list.TryGetTarget(out rows) ? rows.QuietBlockAt(row, changes) : null;
            }

            internal Slot* At(int slot)
            {
                return (Slot*)data + slot;
            }

            internal NativeObject Lend(int slot)
            {
                return Lend(&At(slot)->Handle, At(slot)->Kind, slot);
            }
        }

        /// <summary>The members and cells, and what was copied of them while their block is the latest.</summary>
        sealed class Items : Part
        {
            internal Copies Copies;

            internal Items(IntPtr part, Copies copies) : base(part)
            {
                Copies = copies;
            }

            internal NativeObject Lend(int slot, Kind kind)
            {
                return Lend((Handle*)data + slot, kind, slot);
            }
        }

        /// <summary>What was copied of the members and cells, and the texts.</summary>
        sealed class Copies : Part
        {
            internal readonly long Changes;
            readonly byte* texts;

            internal Copies(IntPtr part, long changes) : base(part)
            {
                Changes = changes;
                texts = *(byte**)(part + IntPtr.Size);
            }

            internal Copied* At(int slot)
            {
                return (Copied*)data + slot;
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

        /// <summary>Tells its rows and items that it is no longer their list's latest block.</summary>
        internal void Retire()
        {
            Volatile.Write(ref rows.Block, null);
            Volatile.Write(ref items.Copies, null);
        }

        /// <summary>Up to `wanted` rows from `first` on, or null when there is none there.</summary>
        internal static RowBlock Fetch(QorRows list, int first, int wanted, long changes)
        {
            IntPtr items, copies;
            IntPtr rows = qor_rows_block(list.swigCPtr, first, wanted, out items, out copies);
            if (QorNativePINVOKE.SWIGPendingException.Pending) throw QorNativePINVOKE.SWIGPendingException.Retrieve();
            if (rows == IntPtr.Zero) return null;
            return new RowBlock(new Rows(rows, list, first, changes), new Items(items, new Copies(copies, changes)));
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
            if (list->Handle.Address != own->Handle.Address || index < 0 || index >= list->Second) return false;
            item = block.items.Lend(list->First + index, list->Kind == Kind.Members ? Kind.Member : Kind.Cell);
            return true;
        }

        /// <summary>
        /// The text that the property gives, as it crosses, if a block holds it; `holder` must be kept until it is read.
        /// </summary>
        internal static bool Text(object owner, int slot, string property, long changes, out IntPtr wire,
                                  out object holder)
        {
            wire = IntPtr.Zero;
            holder = null;
            var lender = owner as Items;
            Copies copies = lender == null ? null : Volatile.Read(ref lender.Copies);
            if (copies == null || copies.Changes != changes) return false;
            Copied* item = copies.At(slot);
            int offset;
            if (item->Kind == Kind.Cell && ReferenceEquals(property, CellValueGetter)) offset = item->First;
            else if (item->Kind == Kind.Member && ReferenceEquals(property, MemberNameGetter)) offset = item->Second;
            else if (item->Kind == Kind.Cell && ReferenceEquals(property, CellIdGetter)) offset = item->Second;
            else if (item->Kind == Kind.Member && ReferenceEquals(property, MemberIdGetter)) offset = item->First;
            else return false;
            if (offset < NullText) return false;
            if (offset >= 0) wire = copies.Text(offset);
            holder = copies;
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

        [DllImport("qor_dotnet")]
        static extern IntPtr qor_rows_block(HandleRef list, int first, int wanted, out IntPtr items, out IntPtr copies);

        [DllImport("qor_dotnet")] static extern void qor_part_free(IntPtr part);
    }
}
