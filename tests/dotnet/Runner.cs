using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;

/// <summary>Runs the public static methods of one class: DotnetTests.exe LANGUAGE_FOLDER CLASS.</summary>
static class Runner
{
    internal static string LanguageFolder;

    static int Main(string[] args)
    {
        LanguageFolder = args[0];
        MethodInfo[] tests = Type.GetType(args[1], true).GetMethods(BindingFlags.Public | BindingFlags.Static);
        int passed = 0;
        foreach (MethodInfo test in tests)
        {
            try
            {
                test.Invoke(null, null);
                Console.WriteLine("ok      " + test.Name);
                ++passed;
            }
            catch (TargetInvocationException failure)
            {
                Console.WriteLine("FAILED  " + test.Name + ": " + failure.InnerException);
            }
        }
        return passed > 0 && passed == tests.Length ? 0 : 1;
    }
}

static class Check
{
    internal static void That(bool condition, string what)
    {
        if (!condition) throw new Exception("not true: " + what);
    }

    /// <summary>Boxed numbers are equal only when their types are.</summary>
    internal static void Equal(object expected, object actual)
    {
        if (!Equals(expected, actual)) throw new Exception("expected " + Show(expected) + ", got " + Show(actual));
    }

    internal static void Items<T>(IEnumerable<T> actual, params T[] expected)
    {
        Equal(string.Join(" | ", expected), string.Join(" | ", actual.ToArray()));
    }

    internal static void Contains(string part, string text)
    {
        That(text.Contains(part), text + " contains " + part);
    }

    internal static T Throws<T>(Action action) where T : Exception
    {
        try
        {
            action();
        }
        catch (T thrown)
        {
            Equal(typeof(T), thrown.GetType());
            return thrown;
        }
        throw new Exception("no " + typeof(T) + " was thrown");
    }

    static string Show(object value)
    {
        return value == null ? "null" : value + " (" + value.GetType() + ")";
    }
}
