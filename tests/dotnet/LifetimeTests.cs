using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Reflection;
using System.Threading;
using System.Threading.Tasks;
using QorObjects;
using Vantrel.Qor;

static class LifetimeTests
{
    // Mono takes whatever on a stack looks like a reference for one, so garbage is made on a thread that has ended.
    static T Apart<T>(Func<T> make)
    {
        T made = default(T);
        var thread = new Thread(() => made = make());
        thread.Start();
        thread.Join();
        Host.Collect();
        return made;
    }

    // It also leaves its host undisposed, with the cache's thread running, for the end of the process to deal with.
    public static void CorlenOutlivesTheReferencesToItsHolders()
    {
        WeakReference logger = null;
        Corlen qor = Apart(() =>
        {
            var host = new Host();
            logger = new WeakReference(host.Logger);
            return host.Qor;
        });
        Check.That(!logger.IsAlive, "the holders have been collected");
        Check.Equal(69m, qor.GetView(Host.Helmets()).RowSet.Rows[0].Columns[0].Value);
        QorError error = Check.Throws<QorError>(() => qor.TM1CubeDelete(""));
        Check.That(!error.Message.Contains("Unknown error"), "the message texts are there");
    }

    public static void APartOutlivesItsParentAndItsHost()
    {
        WeakReference parent = null;
        QorColumns cells = Apart(() =>
        {
            using (var host = new Host())
            {
                QorView view = host.Qor.GetView(Host.Helmets());
                parent = new WeakReference(view);
                return view.RowSet.Rows[0].Columns;
            }
        });
        Check.That(!parent.IsAlive, "the view has been collected");
        Check.Equal(3139.5m, cells[1].Value);
    }

    // A reference that the stack keeps to an enumerator, after a foreach say, must not keep a view's rows.
    public static void ASpentEnumeratorLetsGoOfItsList()
    {
        var ends = new Action<IEnumerator<QorRow>>[] { rows => { while (rows.MoveNext()) {} }, rows => rows.Dispose() };
        foreach (Action<IEnumerator<QorRow>> end in ends)
        {
            WeakReference list = null;
            IEnumerator<QorRow> spent = Apart(() =>
            {
                var rows = new QorRows { new QorRow(), new QorRow() };
                list = new WeakReference(rows);
                IEnumerator<QorRow> enumerator = rows.GetEnumerator();
                enumerator.MoveNext();
                end(enumerator);
                return enumerator;
            });
            Check.That(!list.IsAlive && !spent.MoveNext(), "the list has been collected");
        }
    }

    // Rows are read in blocks; a row, a list or a cell that the host keeps keeps itself, not the rows it was read with.
    public static void WhatTheHostKeepsOfARowKeepsNotItsList()
    {
        var keeps = new Func<QorRow, object>[] { row => row, row => row.Columns, row => row.Columns[0] };
        foreach (Func<QorRow, object> keep in keeps)
        {
            WeakReference list = null;
            object kept = Apart(() =>
            {
                var rows = new QorRows();
                for (int index = 0; index < 10; ++index) rows.Add(new QorRow { Columns = { new QorColumn { Value = index } } });
                list = new WeakReference(rows);
                return rows.Select(keep).ToArray()[5];
            });
            Check.That(!list.IsAlive, "the list has been collected");
            var cell = (kept as QorColumn) ?? ((kept as QorColumns) ?? ((QorRow)kept).Columns)[0];
            Check.Equal(5, cell.Value);
        }
    }

    public static void DroppedViewsAreCollectedThoughTheHostAllocatesNothing()
    {
        var row = new QorRow { Columns = new QorColumns(Enumerable.Repeat(new QorColumn(), 1000)) };
        var view = new QorView { RowSet = { Rows = new QorRows(Enumerable.Repeat(row, 60)) } };
        Host.Collect();
        int before = GC.CollectionCount(0);
        for (int count = 0; count < 4; ++count) view.Clone();
        Check.That(GC.CollectionCount(0) > before, "240,000 cells bring about a collection");
    }

    public static void DisposingIsSafeTwiceAndDuringACall()
    {
        Check.Equal(2, Apart(() =>
        {
            var host = new Host();
            QorView view = host.Qor.GetView(Host.Helmets(), created =>
            {
                host.Dispose();
                Host.Collect();
            });
            return view.RowSet.Rows.Count;
        }));

        var disposed = new Host();
        disposed.Dispose();
        Host.Collect();
        Check.Equal(false, disposed.Qor.IsConnected());
        Check.Equal(null, disposed.Config.GetQorConfig());
        Check.Throws<NullReferenceException>(() => disposed.Qor.GetView(Host.Helmets()));
    }

    // Each in a process of its own, whose call waits on a server that never answers when its Main returns.
    public static void AHostExitsAfterAStopEvenWhileACallWaits()
    {
        foreach (string stop in new[] { "Dispose", "Shutdown" })
        {
            var start = new ProcessStartInfo(Process.GetCurrentProcess().MainModule.FileName,
                                             "\"" + Assembly.GetExecutingAssembly().Location + "\" \"" +
                                                 Runner.LanguageFolder + "\" SilentServer")
            {
                UseShellExecute = false,
                RedirectStandardOutput = true,
            };
            start.EnvironmentVariables["QOR_STOP"] = stop;
            using (Process child = Process.Start(start))
            {
                Task<string> output = child.StandardOutput.ReadToEndAsync();
                bool exited = child.WaitForExit(30000);
                if (!exited) child.Kill();
                Check.That(exited, stop + ": the process exits after Main");
                Check.Contains("ok      EndsWhileACallWaits", output.Result);
                Check.Equal(0, child.ExitCode);
            }
        }
    }
}
