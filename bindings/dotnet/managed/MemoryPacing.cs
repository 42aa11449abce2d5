using System;
using System.Threading;
using QorObjects;

namespace Vantrel.Qor.Interop
{
    /// <summary>
    /// To the collector a view or a subset is a few bytes, so a host that allocates little else would never have its
    /// dropped results freed. Mono ignores GC.AddMemoryPressure; this asks for a young collection now and then instead.
    /// </summary>
    internal static class MemoryPacing
    {
        // Cells, members and the like take some hundred bytes each.
        const long ItemsPerCollection = 100000;

        static long items;

        internal static void Notice(NativeObject arrived)
        {
            long count = CountItems(arrived);
            if (count == 0 || Interlocked.Add(ref items, count) < ItemsPerCollection) return;
            Interlocked.Exchange(ref items, 0);
            GC.Collect(0);
        }

        static long CountItems(NativeObject arrived)
        {
            var subset = arrived as QorSubset;
            if (subset != null) return subset.Members?.Count ?? 0;

            QorRows rows = (arrived as QorView)?.RowSet?.Rows;
            QorRow first = rows?.Count > 0 ? rows[0] : null;
            return first == null ? 0 : rows.Count * (1L + (first.RowDimensions?.Count + first.Columns?.Count ?? 0));
        }
    }
}
