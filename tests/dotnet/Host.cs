using System;
using System.IO;
using System.Linq;
using System.Text;
using QorObjects;
using Vantrel.Qor;
using Vantrel.Qor.Managed;

/// <summary>A host of the stand-in server. Its objects are created in order and disposed in the reverse.</summary>
sealed class Host : IDisposable
{
    internal readonly LanguageNet Language = new LanguageNet(Runner.LanguageFolder, "Qor", "en");
    internal readonly ConfigNet Config = new ConfigNet("standin.json");
    internal readonly LoggerNet Logger;
    internal readonly RequestContextNet Context;
    internal readonly DataCacheNet Cache;
    internal readonly Corlen Qor;

    internal Host()
    {
        Logger = new LoggerNet(Language);
        Logger.Initialize(Config);
        Context = new RequestContextNet
        {
            DatabaseFilePath = "données-" + Guid.NewGuid() + ".db",
            SessionId = "session",
            UserId = "admin",
            PublishedViews = new QorViewDefns { Helmets() },
        };
        Cache = new DataCacheNet(Language, Logger, Context);
        Cache.Initialize(Config, null);
        Qor = new Corlen(Language, Logger);
        Qor.Initialize(Config, Cache, null);
    }

    public void Dispose()
    {
        foreach (var part in new IDisposable[] { Qor, Cache, Logger, Config, Language }) part.Dispose();
    }

    /// <summary>The sample sells 69 helmets in the first region and 32 in the second, for 45.5 each.</summary>
    internal static QorViewDefn Helmets()
    {
        return new QorViewDefn
        {
            MethodName = "Helmets",
            CubeName = "Sales",
            TitleDims =
            {
                new QorTitleDefn { Name = "Product", Members = { "Helmet" } },
                new QorTitleDefn { Name = "Year", Members = { "2019" } },
            },
            RowDims = { new QorRowDefn { Name = "Region", Members = { "Côte d'Ivoire", "Österreich" } } },
            ColumnDims = { new QorColumnDefn { Name = "Measure", Members = { "Units", "Revenue" } } },
        };
    }

    internal static QorDataColumnInfo[] Columns(QorPublishedView view)
    {
        return new[] { "Region", "Units", "Revenue" }
            .Select(name => new QorDataColumnInfo { Name = name, DataType = name == "Region" ? "String" : "Numeric" })
            .ToArray();
    }

    /// <summary>Answers a statement over the view "Helmets".</summary>
    internal string Query(string sql, MemoryStream stream)
    {
        Qor.QorViewBySql(sql, stream, name => name == "Helmets" ? new QorPublishedView() : null, Columns, null,
                         view => Helmets(), Context);
        return Encoding.UTF8.GetString(stream.ToArray());
    }

    internal static void Collect()
    {
        for (int round = 0; round < 2; ++round)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}
