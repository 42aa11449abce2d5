using System;
using System.Threading;
using Vantrel.Qor.Interop;

namespace QorObjects
{
    public sealed partial class QorRows
    {
        // A block of rows takes no more than this many rows.
        const int MostRows = 256;

        RowBlock block;

        // The rows come in blocks, which grow for as long as the rows are read in their order and nothing changes; after
        // a change, or out of order, one row at a time, so that a host that changes each row it reads pays no more.
        internal override QorRow Fetch(int index, long changes)
        {
            RowBlock last = Volatile.Read(ref block);
            bool holds = last != null && last.Changes == changes;
            QorRow row;
            if (holds && last.TryRow(index, out row)) return row;
            int wanted = holds && index == last.First + last.Rows ? Math.Min(2 * last.Rows, MostRows) : 1;
            RowBlock next = RowBlock.Fetch(swigCPtr, index, wanted, changes);
            if (next == null || !next.TryRow(index, out row)) return NativeGet(index);
            Volatile.Write(ref block, next);
            return row;
        }
    }
}
