using System;
using System.Threading;
using Vantrel.Qor.Interop;

namespace QorObjects
{
    public sealed partial class QorRows
    {
        // A block takes no more than this many rows.
        const int MostRows = 256;

        RowBlock block;

        internal override QorRow Fetch(int index, long changes)
        {
            RowBlock holding = BlockAt(index, changes);
            QorRow row;
            return holding != null && holding.TryRow(index, out row) ? row : NativeGet(index);
        }

        /// <summary>
        /// A block that holds the row at this index as it is now, or null where there is no such row. The rows come in
        /// blocks, which grow for as long as the rows are read in their order and nothing changes; after a change, or
        /// out of order, one row at a time, so that a host that changes each row it reads pays no more.
        /// </summary>
        internal RowBlock BlockAt(int index, long changes)
        {
            RowBlock last = Volatile.Read(ref block);
            bool holds = last != null && last.Changes == changes;
            if (holds && index >= last.First && index - last.First < last.Count) return last;
            int wanted = holds && index == last.First + last.Count ? Math.Min(2 * last.Count, MostRows) : 1;
            RowBlock next = RowBlock.Fetch(this, index, wanted, changes);
            if (next == null) return null;
            Volatile.Write(ref block, next);
            if (last != null) last.Retire();
            return next;
        }
    }
}
