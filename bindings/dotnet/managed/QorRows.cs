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
        // The count of changes at the last read that found the latest block stale.
        long missed = long.MinValue;

        internal override QorRow Fetch(int index, long changes)
        {
            RowBlock holding = BlockAt(index, changes);
            QorRow row;
            return holding != null && holding.TryRow(index, out row) ? row : NativeGet(index);
        }

        /// <summary>
        /// As BlockAt, but null unless nothing has changed since the last block was fetched. The list of a row that was
        /// read earlier asks so for its items: while other threads change things, a block would go stale as soon as it
        /// came, and an item's own call costs less than a block for each item.
        /// </summary>
        internal RowBlock QuietBlockAt(int index, long changes)
        {
            RowBlock last = Volatile.Read(ref block);
            return last != null && last.Changes == changes ? BlockAt(index, changes) : null;
        }

        /// <summary>
        /// A block that holds the row at this index as it is now, or null where there is no such row or a row's own
        /// call costs less. The rows come in blocks, which grow for as long as the rows are read in their order and
        /// nothing changes; out of order, one row at a time. After a change the next read takes only its row, and
        /// blocks come again once two reads have found nothing changed between them: a host that changes each row that
        /// it reads, or whose other threads keep changing things, gets no blocks that would go stale unused.
        /// </summary>
        internal RowBlock BlockAt(int index, long changes)
        {
            RowBlock last = Volatile.Read(ref block);
            bool holds = last != null && last.Changes == changes;
            if (holds && index >= last.First && index - last.First < last.Count) return last;
            if (last != null && !holds && Interlocked.Exchange(ref missed, changes) != changes) return null;
            int wanted = holds && index == last.First + last.Count ? Math.Min(2 * last.Count, MostRows) : 1;
            RowBlock next = RowBlock.Fetch(this, index, wanted, changes);
            if (next == null) return null;
            Volatile.Write(ref block, next);
            if (last != null) last.Retire();
            return next;
        }
    }
}
