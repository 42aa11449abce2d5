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
