using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Threading;
using QorObjects;
using Vantrel.Qor;
using Vantrel.Qor.Managed;

static class ValueTests
{
    public static void NothingOfTheGeneratorShows()
    {
        var assembly = typeof(Corlen).Assembly;
        // SWIG makes such a class for each C++ type that the interface file does not name.
        Check.Items(assembly.GetTypes().Select(type => type.Name).Where(name => name.StartsWith("SWIGTYPE")));
        Check.Items(assembly.GetExportedTypes().SelectMany(type => type.GetMembers()).Select(member => member.Name)
                        .Where(name => name.ToLowerInvariant().Contains("swig") || name.StartsWith("Native")));
        Check.Items(assembly.GetExportedTypes().Where(type => type.Namespace == null), typeof(Extensions));
    }

    public static void EveryClassArrivesAsItself()
    {
        var types = typeof(QorBase).Assembly.GetExportedTypes().Where(typeof(QorBase).IsAssignableFrom).ToArray();
        Check.That(types.Contains(typeof(VantrelUtil.User)), "the classes are found");
        foreach (Type type in types) Check.Equal(type, ((QorBase)Activator.CreateInstance(type)).Clone().GetType());
    }

    public static void BoxedValuesKeepTypeAndDigitsInAnyCulture()
    {
        Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
        var cell = new QorColumn();
        foreach (object value in new object[] {
                     null, true, false, int.MinValue, long.MinValue, uint.MaxValue, ulong.MaxValue, 0.1 + 0.2,
                     double.NaN, -1234.5m, 0.30000000000000004m, 0.0000001m, 1e28m, -1.25e23m, 0m, -0.5m,
                     0.0000000000000000000000000001m, 1234567890.12345m, 99999.99m,
                     "", "1,5", "東京 𝄞" })
        {
            cell.Value = value;
            Check.Equal(value, cell.Value);
        }
        cell.Value = 0.1f;
        Check.Equal(0.1, cell.Value);
        cell.Value = (short)-7;
        Check.Equal(-7, cell.Value);
        Check.Throws<InvalidCastException>(() => cell.Value = DateTime.Now);
        Check.Throws<OverflowException>(() => cell.Value = decimal.MaxValue);
        Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
    }

    public static void NullIsToldFromEmptyAndZero()
    {
        foreach (string text in new[] { null, "", "Côte" }) Check.Equal(text, new QorViewDefn { MDX = text }.MDX);
        Check.Equal("", new QorViewDefn { CubeName = null }.CubeName);
        foreach (int? days in new int?[] { null, 0, -1 }) Check.Equal(days, new QorChoreDefn { Days = days }.Days);
        foreach (bool? flag in new bool?[] { null, false, true })
        {
            Check.Equal(flag, new QorView { SpreadConsolidations = flag }.SpreadConsolidations);
        }
        foreach (var type in new QorAttributeType?[] { null, QorAttributeType.String, QorAttributeType.Date })
        {
            Check.Equal(type, new QorAttribute { DataType = type }.DataType);
        }
        Check.Equal(null, new QorViewDefn { RowDims = null }.RowDims);
        var day = new DateTime(2024, 2, 29);
        Check.Equal(day, new QorConfig { LastUpdateCheck = day }.LastUpdateCheck);
    }

    public static void ListsAreTheOwnersOwn()
    {
        QorViewDefn defn = Host.Helmets();
        QorTitleDefn year = defn.TitleDims[1];
        defn.TitleDims.Insert(0, new QorTitleDefn { Name = "First" });
        Check.That(defn.TitleDims.Remove(year) && !defn.TitleDims.Contains(year), "an item is found by identity");
        Check.Items(defn.CubeDimensions().Select(item => item.GetType().Name + " " + item.Name), "QorTitleDefn First",
                    "QorTitleDefn Product", "QorRowDefn Region", "QorColumnDefn Measure");
        Check.That(defn.GetDimensionDefnByName("region") == defn.RowDims[0], "two ways lead to one object");

        var names = new StringList { "a", "b" };
        names.AddRange(names);
        names[0] = "z";
        Check.Items(names, "z", "b", "a", "b");
        foreach (int index in new[] { -1, 4 }) Check.Throws<ArgumentOutOfRangeException>(() => names.RemoveAt(index));
        Check.Throws<InvalidOperationException>(() => { foreach (string name in names) names.Remove(name); });
        names.Clear();
        Check.Throws<ArgumentOutOfRangeException>(() => Check.Equal("", names[0]));
    }

    public static void WhatWasReadShowsLaterChanges()
    {
        var rows = new QorRows { new QorRow { Columns = { new QorColumn { Value = 1m } } } };
        QorRow row = rows[0], same = rows[0];
        QorColumns cells = row.Columns;
        Check.Equal(1, cells.Count);

        var changes = new Action[]
        {
            () => same.Columns.Add(new QorColumn { Value = 2m }),
            () => same.Columns[1].Value = 3m,
            () => same.Columns = new QorColumns { new QorColumn { Value = 4m } },
            () => rows.Clear(),
            () => same.Columns = null,
        };
        var seen = new List<string>();
        foreach (Action change in changes)
        {
            change();
            QorColumns now = row.Columns;
            seen.Add(now == null ? "null" : string.Join(" ", now.Select(cell => cell.Value)) + " of " + cells.Count);
        }
        Check.Items(seen, "1 2 of 2", "1 3 of 2", "4 of 2", "4 of 2", "null");

        // The library adds each row to the view after its callback.
        using (var host = new Host())
        {
            QorRows read = null;
            var counts = new List<int>();
            host.Qor.GetView(Host.Helmets(), created =>
            {
                read = read ?? ((QorView)created).RowSet.Rows;
                counts.Add(read.Count);
            });
            counts.Add(read.Count);
            Check.Items(counts, 0, 0, 1, 2);
        }
    }

    /// <summary>What a row, member or cell shows of the rows as a host walks them, however the rows came.</summary>
    static string Show(QorRow row)
    {
        if (row == null) return "null";
        string members = row.RowDimensions == null ? "-" : string.Join(",", row.RowDimensions.Select(
            member => member == null ? "null" : member.ID + "=" + member.Name + "/" + member.Caption));
        string cells = row.Columns == null ? "-" : string.Join(",", row.Columns.Select(
            cell => cell == null ? "null" : cell.ID + "=" + Show(cell.Value) + "/" + cell.FormattedValue));
        return members + " " + cells;
    }

    static string Show(object value)
    {
        return value == null ? "null" : value.GetType().Name + " " + Convert.ToString(value, CultureInfo.InvariantCulture);
    }

    public static void RowsShowWhatTheyHoldWhileTheyAreReadAndChanged()
    {
        // Enough rows for several of the blocks in which a walk reads them, and every kind of item and value.
        var values = new object[] { 1.5m, -7, 2.25, "text", null, true, ulong.MaxValue, "", 1e28m };
        var rows = new QorRows();
        var expected = new List<string>();
        for (int index = 0; index < 700; ++index)
        {
            var row = new QorRow();
            string members = "m" + index + "=Név " + index + "/c", cells = "";
            if (index % 97 == 5)
            {
                row.RowDimensions = null;
                members = "-";
            }
            else
            {
                row.RowDimensions.Add(new QorRowDimension { ID = "m" + index, Name = "Név " + index, Caption = "c" });
                if (index % 89 == 7)
                {
                    row.RowDimensions.Add(null);
                    members += ",null";
                }
            }
            for (int column = 0; column < index % 4; ++column)
            {
                object value = values[(index + column) % values.Length];
                row.Columns.Add(new QorColumn { ID = "c" + column, Value = value });
                cells += (column == 0 ? "" : ",") + "c" + column + "=" + Show(value) + "/";
            }
            if (index % 83 == 9)
            {
                row.Columns.Add(null);
                cells += cells.Length == 0 ? "null" : ",null";
            }
            if (index % 101 == 11)
            {
                row.Columns = null;
                cells = "-";
            }
            rows.Add(index % 113 == 13 ? null : row);
            expected.Add(index % 113 == 13 ? "null" : members + " " + cells);
        }
        Check.Items(rows.Select(Show), expected.ToArray());
        var indexed = new List<string>();
        for (int index = 0; index < rows.Count; ++index) indexed.Add(Show(rows[index]));
        Check.Items(indexed, expected.ToArray());

        // Through every row, what was read earlier shows each later change, whichever instance made it.
        QorRow[] walked = rows.ToArray();
        QorColumns[] lists = walked.Select(row => row == null ? null : row.Columns).ToArray();
        QorColumn cell = rows[301].Columns[0];
        Check.Equal(values[301 % values.Length], cell.Value);
        cell.Value = "changed";
        Check.Equal("changed", cell.Value);
        QorRowDimension member = rows[302].RowDimensions[0];
        Check.Equal("Név 302", member.Name);
        rows[302].RowDimensions[0].Name = "renamed";
        Check.Equal("renamed", member.Name);
        walked[303].Columns = new QorColumns { new QorColumn { ID = "new", Value = 2m } };
        expected[301] = expected[301].Replace("c0=" + Show(values[301 % values.Length]) + "/", "c0=String changed/");
        expected[302] = expected[302].Replace("Név 302", "renamed");
        expected[303] = "m303=Név 303/c new=Decimal 2/";
        Check.Items(walked.Select(Show), expected.ToArray());
        Check.Items(rows.Select(Show), expected.ToArray());
        // Each row that was read now stands one place further on.
        rows.Insert(0, new QorRow());
        Check.Items(rows.Skip(1).Select(Show), expected.ToArray());
        Check.Items(walked.Select(Show), expected.ToArray());
        Check.That(ReferenceEquals(lists[302], walked[302].Columns), "a row gives the list that it gave");
        rows.RemoveAt(0);

        // A row that was read outlives its place in the list; the list itself shows what it holds now.
        QorColumns kept = walked[3].Columns;
        rows.RemoveAt(0);
        Check.Equal(expected[1], Show(rows[0]));
        Check.That(rows[0] == walked[1] && rows[0] != walked[0], "a row is told by what it stands for");
        rows.Clear();
        Check.Equal(expected[0], Show(walked[0]));
        Check.That(ReferenceEquals(kept, walked[3].Columns) && kept.Count == 3, "a row keeps its list");
        Check.Throws<ArgumentOutOfRangeException>(() => Show(rows[0]));

        // Changing what is enumerated ends the enumeration, as before.
        rows.AddRange(walked.Take(20));
        Check.Throws<InvalidOperationException>(() =>
        {
            foreach (QorRow row in rows) rows.RemoveAt(rows.Count - 1);
        });
    }

    public static void ARowsNumbersAreTheDecimalsThatEachCellGivesAlone()
    {
        // Read in blocks, a number is found by another road than a cell's own: both must give the same decimal, digits
        // and places alike.
        var random = new Random(28);
        var numbers = new List<decimal> { 0m, 1m, -1m, 0.1m, 0.3m, 1e-6m, 1.0000005m, 999999999.999999m, 1e9m, 1e15m,
                                          123456789.5m, 0.000001m, 2.675m, -2.675m, 1.005m, 9007199254740993m };
        for (int count = 0; count < 3000; ++count)
        {
            decimal mantissa = (decimal)(random.NextDouble() * Math.Pow(10, random.Next(0, 16)));
            numbers.Add(Math.Round(random.Next(2) == 0 ? mantissa : -mantissa, random.Next(0, 10)));
            numbers.Add((decimal)(random.NextDouble() * Math.Pow(10, random.Next(-8, 10))));
            // Just beside a number of few places, which a careless search would take for it.
            decimal near = Math.Round(mantissa / 1000, random.Next(0, 7));
            numbers.Add(near + new[] { 1e-12m, -1e-12m, 1e-9m, 3e-7m }[random.Next(4)]);
        }
        var rows = new QorRows();
        foreach (decimal number in numbers) rows.Add(new QorRow { Columns = { new QorColumn { Value = number } } });
        // Nothing may change while the rows are read, or they would be read one by one.
        List<object> read = rows.Select(row => row.Columns[0].Value).ToList();
        var mismatches = new List<string>();
        for (int index = 0; index < numbers.Count; ++index)
        {
            object alone = new QorColumn { Value = numbers[index] }.Value;
            bool same = read[index] is decimal && alone is decimal &&
                        decimal.GetBits((decimal)read[index]).SequenceEqual(decimal.GetBits((decimal)alone));
            if (!same) mismatches.Add(Show(read[index]) + " for " + Show(alone));
        }
        Check.Items(mismatches.Take(5));
    }

    public static void ClonesShareNothing()
    {
        QorViewDefn original = Host.Helmets();
        var copies = new[]
        {
            original.Clone(), new QorViewDefns { original }.Clone()[0],
            new Dictionary<int, List<QorViewDefn>> { { 7, new List<QorViewDefn> { original } } }.Clone()[7][0],
        };
        original.RowDims[0].Members.Clear();
        foreach (QorViewDefn copy in copies) Check.Items(copy.RowDims[0].Members, "Côte d'Ivoire", "Österreich");

        QorError error = new QorError("ERR_X", "message", "details").Clone();
        Check.Items(new[] { error.ErrorCode, error.Message, error.Details }, "ERR_X", "message", "details");
        Check.Equal(null, ((QorView)null).Clone());
    }

    public static void NullArgumentsRaiseThePlatformsExceptions()
    {
        Check.Equal("RegionCode", Check.Throws<ArgumentNullException>(() => new LanguageNet("", "", null)).ParamName);
        Check.Throws<NullReferenceException>(() => new Corlen(null, null));
        Check.Throws<NullReferenceException>(() => new QorRowDefn(null));
    }
}
