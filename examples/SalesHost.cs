// A .NET host of Qor. It changes a cell, so run it on the stand-in server:
//
//     examples/with-standin build/release/standin/qor-standin \
//         mono "$PWD/build/release/dotnet/SalesHost.exe" "$PWD/lang/"

using System;
using System.Linq;
using QorObjects;
using Vantrel.Qor;
using Vantrel.Qor.Managed;

static class SalesHost
{
    static void Main(string[] args)
    {
        var context = new RequestContextNet { DatabaseFilePath = "sales.db", SessionId = "1", UserId = "admin" };

        using (var language = new LanguageNet(args[0], "Qor", "en"))
        using (var config = new ConfigNet("standin.json"))
        using (var logger = new LoggerNet(language))
        {
            logger.Initialize(config);
            using (var cache = new DataCacheNet(language, logger, context))
            using (var tm1 = new Corlen(language, logger))
            {
                cache.Initialize(config, "Default");
                tm1.Initialize(config, cache, "Default");

                ReadAndWrite(tm1);
                Query(tm1, context, "SELECT Year, SUM(Units) AS Units FROM Helmets GROUP BY Year");
                try
                {
                    tm1.GetNativeView("Sales", "No such view", false);
                }
                catch (QorError error)
                {
                    Console.WriteLine(error.ToString());
                }
            }
        }
    }

    static QorViewDefn Helmets()
    {
        return new QorViewDefn
        {
            MethodName = "Helmets",
            CubeName = "Sales",
            TitleDims = { new QorTitleDefn { Name = "Product", Members = { "Helmet" } } },
            RowDims =
            {
                new QorRowDefn { Name = "Region", Members = { "Côte d'Ivoire", "Österreich" } },
                new QorRowDefn { Name = "Year", Members = { "2019", "2020" } },
            },
            ColumnDims = { new QorColumnDefn { Name = "Measure", Members = { "Units" } } },
        };
    }

    static void ReadAndWrite(Corlen tm1)
    {
        QorViewDefn defn = Helmets();
        QorView view = tm1.GetView(defn, created =>
        {
            var row = created as QorRow;
            if (row == null) return;
            Console.WriteLine("{0}: {1}", string.Join(", ", row.RowDimensions.Select(member => member.Name)),
                              row.Columns[0].Value);
        });

        QorColumn cell = view.RowSet.Rows[0].Columns[0];
        cell.Value = (decimal)cell.Value + 1000;
        tm1.WriteView(view, defn);
    }

    static void Query(Corlen tm1, RequestContextNet context, string sql)
    {
        var columns = new[]
        {
            new QorDataColumnInfo { Name = "Region", DataType = "String" },
            new QorDataColumnInfo { Name = "Year", DataType = "String" },
            new QorDataColumnInfo { Name = "Units", DataType = "Numeric" },
        };
        tm1.QorViewBySql(sql, Console.OpenStandardOutput(),
                         name => name == "Helmets" ? new QorPublishedView { Name = name } : null,
                         view => columns, null, view => Helmets(), context);
        Console.WriteLine();
    }
}
