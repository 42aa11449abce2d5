// The roads of a .NET host, one per process, as qor-bench starts them:
//
//     mono DotnetRoads.exe <language folder> <service root> <rows> <road>
//
// It logs in off the clock, takes the road once and prints "<seconds> <peak resident bytes>". The seconds count the
// road and the release of its result (a full collection and its finalizers), not the check of the answer in between.
// A wrong answer ends it with an error, however fast it came.

using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;
using QorObjects;
using Vantrel.Qor;
using Vantrel.Qor.Managed;

static class DotnetRoads
{
    // As in model.h.
    const int Products = 100;
    const int Measures = 10;

    /// <summary>What a host keeps of a view: each row's member names and cell values.</summary>
    sealed class Table
    {
        internal readonly List<string[]> Names = new List<string[]>();
        internal readonly List<decimal[]> Values = new List<decimal[]>();
    }

    /// <summary>The result of the road, which only a field holds, so that its release frees it all.</summary>
    internal static object held;

    static int Main(string[] args)
    {
        if (args.Length != 4)
        {
            Console.Error.WriteLine("usage: DotnetRoads.exe <language folder> <service root> <rows> <road>");
            return 2;
        }
        int rows = int.Parse(args[2], CultureInfo.InvariantCulture);
        string folder = Path.Combine(Path.GetTempPath(), "qor-bench-" + Guid.NewGuid());
        Directory.CreateDirectory(folder);
        try
        {
            double seconds = Take(args[3], args[0], args[1], rows, folder);
            Console.WriteLine("{0} {1}", seconds.ToString("R", CultureInfo.InvariantCulture), PeakBytes());
            return 0;
        }
        catch (Exception failure)
        {
            Console.Error.WriteLine("DotnetRoads: " + failure.Message);
            return 1;
        }
        finally
        {
            Directory.Delete(folder, true);
        }
    }

    static double Take(string road, string languageFolder, string url, int rows, string folder)
    {
        var context = new RequestContextNet
        {
            DatabaseFilePath = Path.Combine(folder, "qor.db"), SessionId = "bench", UserId = "admin"
        };
        using (var language = new LanguageNet(languageFolder, "Qor", "en"))
        using (var config = new ConfigNet(Configuration(url)))
        using (var logger = new LoggerNet(language))
        {
            logger.Initialize(config);
            using (var cache = new DataCacheNet(language, logger, context))
            using (var corlen = new Corlen(language, logger))
            {
                cache.Initialize(config, "Default");
                corlen.Initialize(config, cache, "Default");
                corlen.IsConnected(true);
                string sales = "Sales" + rows;
                double seconds;
                switch (road)
                {
                    case "read": seconds = Read(() => corlen.GetView(SalesView(rows)), rows); break;
                    case "walk": seconds = Walk(() => corlen.GetView(SalesView(rows)), rows); break;
                    case "native_walk": seconds = Walk(() => corlen.GetNativeView(sales, "All", false), rows); break;
                    case "sql": seconds = Query(corlen, context, rows); break;
                    default: throw new ArgumentException("no road " + road);
                }
                return seconds + Release();
            }
        }
    }

    static QorConfig Configuration(string url)
    {
        var config = new QorConfig { ViewChunkSize = 0, SubsetChunkSize = 0 };
        config.Connection.ConnectionType = "TM1OData";
        config.Connection.ODATAUrl = url;
        config.Connection.AuthType = "CAMPassport";
        config.Connection.CamPassport = "passport-of-admin";
        config.CacheSettings.All = false;
        return config;
    }

    static QorViewDefn SalesView(int rows)
    {
        return new QorViewDefn
        {
            CubeName = "Sales" + rows,
            MethodName = "Sales" + rows,
            RowDims = { new QorRowDefn { Name = "Customer" + rows }, new QorRowDefn { Name = "Product" + rows } },
            ColumnDims = { new QorColumnDefn { Name = "Measure" + rows } },
        };
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    static double Read(Func<QorView> read, int rows)
    {
        var clock = Stopwatch.StartNew();
        QorView view = read();
        clock.Stop();
        held = view;
        QorRows all = view.RowSet.Rows;
        Expect(all.Count == rows, "the number of rows");
        foreach (int index in new[] { 0, rows - 1 }) Check(Copy(all[index]), index);
        return clock.Elapsed.TotalSeconds;
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    static double Walk(Func<QorView> read, int rows)
    {
        var clock = Stopwatch.StartNew();
        QorView view = read();
        held = view;
        var table = new Table();
        foreach (QorRow row in view.RowSet.Rows)
        {
            string[] names;
            decimal[] values;
            Copy(row, out names, out values);
            table.Names.Add(names);
            table.Values.Add(values);
        }
        clock.Stop();
        Expect(table.Names.Count == rows, "the number of rows");
        for (int index = 0; index < rows; ++index) Check(table, index);
        return clock.Elapsed.TotalSeconds;
    }

    /// <summary>As a host writes it, reading a row's lists anew for each member and cell.</summary>
    static void Copy(QorRow row, out string[] names, out decimal[] values)
    {
        names = new string[row.RowDimensions.Count];
        for (int i = 0; i < row.RowDimensions.Count; ++i) names[i] = row.RowDimensions[i].Name;
        values = new decimal[row.Columns.Count];
        for (int c = 0; c < row.Columns.Count; ++c) values[c] = (decimal)row.Columns[c].Value;
    }

    static Table Copy(QorRow row)
    {
        var table = new Table();
        string[] names;
        decimal[] values;
        Copy(row, out names, out values);
        table.Names.Add(names);
        table.Values.Add(values);
        return table;
    }

    static void Check(Table table, int index)
    {
        int at = table.Names.Count == 1 ? 0 : index;
        string[] names = table.Names[at];
        decimal[] values = table.Values[at];
        Expect(names.Length == 2 && names[0] == "Customer " + index / Products && names[1] == "Product " + index % Products,
               "a row's members");
        Expect(values.Length == Measures, "the number of cells in a row");
        for (int column = 0; column < Measures; ++column) Expect(values[column] == Amount(index, column), "a cell's value");
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    static double Query(Corlen corlen, RequestContextNet context, int rows)
    {
        var columns = new List<QorDataColumnInfo>
        {
            new QorDataColumnInfo { Name = "Customer" + rows, DataType = "String" },
            new QorDataColumnInfo { Name = "Product" + rows, DataType = "String" },
        };
        for (int i = 0; i < Measures; ++i) columns.Add(new QorDataColumnInfo { Name = "Measure_" + i, DataType = "Numeric" });
        QorViewDefn defn = SalesView(rows);

        var clock = Stopwatch.StartNew();
        var stream = new MemoryStream();
        held = stream;
        corlen.QorViewBySql("SELECT * FROM Sales" + rows, stream, name => new QorPublishedView(), view => columns, null,
                            view => defn, context);
        clock.Stop();

        string document = Encoding.UTF8.GetString(stream.ToArray());
        Expect(document.Contains("\"Success\":true"), "the query failed: " + document.Substring(0, Math.Min(500, document.Length)));
        Expect(Count(document, "\"Product ") == rows, "the number of rows");
        return clock.Elapsed.TotalSeconds;
    }

    static int Count(string text, string part)
    {
        int count = 0;
        for (int at = text.IndexOf(part, StringComparison.Ordinal); at >= 0;
             at = text.IndexOf(part, at + part.Length, StringComparison.Ordinal))
        {
            ++count;
        }
        return count;
    }

    /// <summary>Drops the result and times the collection that frees it.</summary>
    static double Release()
    {
        var clock = Stopwatch.StartNew();
        held = null;
        GC.Collect();
        GC.WaitForPendingFinalizers();
        Console.Error.WriteLine("   {0,-24} {1,9:F1} ms", "release", clock.Elapsed.TotalMilliseconds);
        return clock.Elapsed.TotalSeconds;
    }

    /// <summary>As model.cpp: an amount with two decimals, below 100,000.</summary>
    static decimal Amount(int row, int column)
    {
        unchecked
        {
            ulong mixed = ((ulong)row * 100003 + (ulong)column + 1) * 0x9E3779B97F4A7C15;
            mixed = (mixed ^ (mixed >> 31)) * 0xBF58476D1CE4E5B9;
            return new decimal((int)(1 + (mixed >> 20) % 9999999), 0, 0, false, 2);
        }
    }

    static long PeakBytes()
    {
        foreach (string line in File.ReadAllLines("/proc/self/status"))
        {
            if (line.StartsWith("VmHWM:", StringComparison.Ordinal))
            {
                return long.Parse(line.Substring(6).Trim().Split(' ')[0], CultureInfo.InvariantCulture) * 1024;
            }
        }
        throw new InvalidOperationException("no peak in /proc/self/status");
    }

    static void Expect(bool right, string what)
    {
        if (!right) throw new InvalidOperationException("wrong answer: " + what);
    }
}
