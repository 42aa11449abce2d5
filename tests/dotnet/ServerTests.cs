using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Threading.Tasks;
using QorObjects;
using Vantrel.Qor;

static class ServerTests
{
    public static void AViewIsReadChangedAndWritten()
    {
        using (var host = new Host())
        {
            QorViewDefn defn = Host.Helmets();
            defn.TitleDims[1].Members[0] = "2021";
            QorView view = host.Qor.GetView(defn);
            Check.Equal("Österreich", view.RowSet.Rows[1].RowDimensions[0].ID);
            Check.Equal(42m, view.RowSet.Rows[1].Columns[0].Value);

            view.RowSet.Rows[0].Columns[0].Value = 1234567.890123456m;
            view.RowSet.Rows[1].Columns[0].Value = null;
            host.Qor.WriteView(view, defn);
            QorRows rows = host.Qor.GetView(defn).RowSet.Rows;
            Check.Equal(1234567.890123456m, rows[0].Columns[0].Value);
            Check.Equal(null, rows[1].Columns[0].Value);
            Check.Equal(1911m, rows[1].Columns[1].Value);
        }
    }

    public static void TablesSequencesAndOptionsReachTheServer()
    {
        using (var host = new Host())
        {
            var members = new SortedList<string, QorMember>(StringComparer.Ordinal);
            foreach (string name in new[] { "O'Hara", "Zürich", "東京", "𝄞" })
            {
                members[name] = new QorMember { ID = name, Name = name };
            }
            host.Qor.TM1DimensionCreate("Städte", members);
            host.Qor.TM1CubeCreate("Würfel", new[] { "Städte", "Year" });
            Check.Items(host.Qor.TM1CubeDimensions("Würfel").Select(dimension => dimension.Name), "Städte", "Year");

            var all = new QorDimensionDefn { Name = "Städte" };
            Check.Equal(4, host.Qor.GetSubset(all, null).Members.Count);
            Check.Items(host.Qor.GetSubset(all, new QorQueryOptions { Skip = 1, Top = 3 }).Members.Select(m => m.ID),
                        "Zürich", "東京", "𝄞");

            foreach (var wrong in new[] { new Hashtable { { 1, new QorMember() } }, new Hashtable { { "a", "b" } },
                                          new Hashtable { { "a", new QorRow() } } })
            {
                Check.Throws<InvalidCastException>(() => host.Qor.TM1DimensionCreate("Wrong", wrong));
            }
        }
    }

    public static void ABlobArrivesByteForByte()
    {
        using (var host = new Host())
        {
            Check.Equal("\u0089PNG\r\n\u001a\n\0\u00ff",
                        host.Qor.TM1ApplicationDefnGet("logo.png", "Blobs/", true).Data);
        }
    }

    public static void SqlFillsAStreamAndLeavesItOpen()
    {
        using (var host = new Host())
        {
            var stream = new MemoryStream();
            string document = host.Query("SELECT Region, Revenue FROM Helmets WHERE Region = 'Côte d''Ivoire'", stream);
            Check.Contains("\"Rows\":[[{\"Value\":\"Côte d'Ivoire\"},{\"Value\":3139.5}]]", document);
            Check.Contains("{\"Success\":true", document);
            Check.That(stream.CanWrite, "the stream is open");
            Check.Contains("View [Nothing] not found.", host.Query("SELECT * FROM Nothing", new MemoryStream()));
        }
    }

    public static void EachThreadGetsItsOwnAnswersAndErrors()
    {
        using (var host = new Host())
        {
            Parallel.For(0, 64, new ParallelOptions { MaxDegreeOfParallelism = 8 }, number =>
            {
                string name = "Fehlt-ä-" + number + ".";
                QorError error = Check.Throws<QorError>(() => host.Qor.GetNativeView("Sales", name, false));
                Check.That(!error.Success && error.ErrorCode.StartsWith("ERR_"), "it has a code");
                Check.Contains(name, error.Message + error.Details);
                Check.Contains(": " + error.ErrorCode + ": " + error.Message + " (" + error.Details + ")" +
                               Environment.NewLine, error.ToString());
                Check.Equal(69m, host.Qor.GetView(Host.Helmets()).RowSet.Rows[0].Columns[0].Value);
            });
        }
    }
}
