using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;
using System.Threading;
using QorObjects;

static class CallbackTests
{
    sealed class OwnView : QorPublishedView
    {
        internal readonly QorViewDefn Defn = Host.Helmets();
    }

    /// <summary>Lets a test look at each piece before it is written.</summary>
    sealed class WatchedStream : MemoryStream
    {
        internal Action<string> Writing;

        public override void Write(byte[] buffer, int offset, int count)
        {
            Writing(Encoding.UTF8.GetString(buffer, offset, count));
            base.Write(buffer, offset, count);
        }
    }

    public static void TheCallbackSeesTheViewAndThenItsRows()
    {
        using (var host = new Host())
        {
            var seen = new List<QorBase>();
            QorView view = host.Qor.GetView(Host.Helmets(), created =>
            {
                Host.Collect();
                seen.Add(created);
                Check.Throws<QorError>(() => host.Qor.TM1CubeDelete("No such cube"));
            });
            Check.Items(seen, view, view.RowSet.Rows[0], view.RowSet.Rows[1]);
            Check.That(seen[0] == view && seen[2] == view.RowSet.Rows[1], "they are the result's own objects");
            Check.Equal(2, host.Qor.GetView(Host.Helmets(), null).RowSet.Rows.Count);
        }
    }

    public static void WhatACallbackThrowsArrivesUnchanged()
    {
        using (var host = new Host())
        {
            foreach (var thrown in new Exception[] { new FormatException("own"), new QorError("ERR_OWN", "own", "") })
            {
                var calls = new Action[]
                {
                    () => host.Qor.GetView(Host.Helmets(), created => Throw(thrown)),
                    () => host.Qor.QorViewBySql("SELECT * FROM Helmets", Stream.Null, name => new QorPublishedView(),
                                                Host.Columns, null, view => Throw(thrown), host.Context),
                };
                foreach (Action call in calls)
                {
                    Exception caught = Catch(call);
                    Check.Equal(thrown, caught);
                    Check.Contains("CallbackTests.Throw", caught.StackTrace);
                }
            }
            Check.Contains("{\"Success\":true", host.Query("SELECT * FROM Helmets", new MemoryStream()));
        }
    }

    public static void AThreadThatIsAbortedInACallbackEnds()
    {
        using (var host = new Host())
        {
            bool wentOn = false;
            var thread = new Thread(() =>
            {
                Catch(() => host.Qor.GetView(Host.Helmets(), created => Thread.CurrentThread.Abort()));
                wentOn = true;
            });
            thread.Start();
            thread.Join();
            Check.That(!wentOn, "the abort is not lost");
        }
    }

    public static void TheHostGetsItsOwnPublishedViewBack()
    {
        using (var host = new Host())
        {
            var text = new StringBuilder();
            var stream = new WatchedStream { Writing = piece => { Host.Collect(); text.Append(piece); } };
            host.Qor.QorViewBySql("SELECT SUM(Units) FROM Helmets", stream, name => new OwnView(),
                                  view => { Host.Collect(); return Host.Columns(view); }, null,
                                  view => ((OwnView)view).Defn, host.Context);
            Check.Contains("[[{\"Value\":101", text.ToString());
        }
    }

    public static void WhatTheStreamThrowsArrivesUnchanged()
    {
        using (var host = new Host())
        {
            var thrown = new IOException("own");
            var stream = new WatchedStream { Writing = piece => { if (piece.Contains("Österreich")) throw thrown; } };
            Check.Equal(thrown, Catch(() => host.Query("SELECT * FROM Helmets", stream)));

            var closed = new MemoryStream();
            closed.Dispose();
            Check.Throws<ObjectDisposedException>(() => host.Query("SELECT * FROM Helmets", closed));
            Check.Throws<ArgumentNullException>(() => host.Query("SELECT 1", null));
        }
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    static QorViewDefn Throw(Exception exception)
    {
        throw exception;
    }

    static Exception Catch(Action action)
    {
        try
        {
            action();
        }
        catch (Exception caught)
        {
            return caught;
        }
        return null;
    }
}
