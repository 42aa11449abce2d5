using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Net;
using System.Net.Sockets;
using System.Threading;
using QorObjects;
using Vantrel.Qor;

/// <summary>
/// A host whose call waits for a server that accepts and never answers, and that ends while it waits: the way that
/// QOR_STOP names (Shutdown or Dispose). Its Main returns at once after that, and the process must then exit.
/// </summary>
static class SilentServer
{
    static readonly List<TcpClient> Kept = new List<TcpClient>();

    public static void EndsWhileACallWaits()
    {
        string stop = Environment.GetEnvironmentVariable("QOR_STOP");
        var silent = new TcpListener(IPAddress.Loopback, 0);
        silent.Start();
        var host = new Host();
        host.Qor.SetConnection("{\"TM1ODataUrl\": \"http://127.0.0.1:" + ((IPEndPoint)silent.LocalEndpoint).Port +
                               "/api/v1/\", \"AuthenticationType\": \"CAMPassport\", \"CAMPassport\": \"p\"}");

        string ended = "still waiting";
        var afterStop = new Stopwatch();
        var waiting = new Thread(() =>
        {
            try
            {
                host.Qor.TM1DimensionExists("Region");
                ended = "an answer";
            }
            catch (QorError error)
            {
                ended = error.ErrorCode;
            }
            afterStop.Stop();
        });
        waiting.IsBackground = true;
        waiting.Start();
        // Open until the process ends.
        Kept.Add(silent.AcceptTcpClient());
        afterStop.Start();
        if (stop == "Shutdown") Corlen.Shutdown();
        else host.Qor.Dispose();
        waiting.Join(TimeSpan.FromSeconds(2));
        Console.WriteLine(stop + ": " + ended + " in " + afterStop.Elapsed.TotalSeconds.ToString("0.000") + " s");
        Check.Equal(stop == "Shutdown" ? "ERR_SHUTDOWN" : "ERR_ABORT", ended);
        Check.That(afterStop.Elapsed < TimeSpan.FromSeconds(1), "the call ends within a second of the stop");
    }
}
