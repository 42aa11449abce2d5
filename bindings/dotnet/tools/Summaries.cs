// Summaries.exe HEADER_FOLDER PROXIES_IN PROXIES_OUT
//
// Gives each public type and member of the generated proxies the /// summary of its declaration in the headers, so
// that the compiler writes them into the assembly's XML documentation. A declaration without a comment gets none, so
// the compiler refuses it; a member that the generator adds has a fixed text.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Security;
using System.Text;
using System.Text.RegularExpressions;

static class Summaries
{
    static readonly Regex CppType = new Regex(@"^(?:struct|class|enum class|enum)\s+(?:QOR_API\s+)?(\w+)");
    static readonly Regex CppAlias = new Regex(@"^using\s+(\w+)\s*=");
    static readonly Regex CsType = new Regex(@"^((?:[a-z]+ )*)(class|struct|enum|interface) (\w+)");
    static readonly Regex CsList = new Regex(@"NativeList<(?:global::)?[\w.]*?(\w+)>");
    static readonly Regex Code = new Regex("`([^`]+)`");
    static readonly Regex Enumerator = new Regex(@"^- `(\w+)`:?\s*(.*)$");

    static readonly Dictionary<string, string> Fixed = new Dictionary<string, string> {
        { "Dispose", "Lets go of the native object now, rather than when the collector finds this handle." },
    };

    static int Main(string[] args)
    {
        if (args.Length != 3)
        {
            Console.Error.WriteLine("usage: Summaries.exe HEADER_FOLDER PROXIES_IN PROXIES_OUT");
            return 2;
        }
        var docs = new Dictionary<string, string>();
        foreach (string header in Directory.GetFiles(args[0], "*.h").OrderBy(name => name, StringComparer.Ordinal))
        {
            ReadHeader(File.ReadAllLines(header), docs);
        }
        File.WriteAllText(args[2], Annotate(File.ReadAllLines(args[1]), docs), new UTF8Encoding(false));
        return 0;
    }

    // Comments of the form "/// text" above a declaration, or "///< text" after it, keyed by "Type" and "Type.Member".
    // The enumerators of a one-line enumeration are told in its comment, each on a line "- `Name`: text".
    static void ReadHeader(string[] lines, Dictionary<string, string> docs)
    {
        var pending = new List<string>();
        string type = null;
        foreach (string line in lines)
        {
            string text = line.Trim();
            if (text.StartsWith("///") && !text.StartsWith("///<"))
            {
                pending.Add(text.Substring(3).Trim());
                continue;
            }
            string trailing = null;
            int mark = text.IndexOf("///<", StringComparison.Ordinal);
            if (mark >= 0)
            {
                trailing = text.Substring(mark + 4).Trim();
                text = text.Substring(0, mark).Trim();
            }
            if (pending.Count == 0 && trailing != null) pending.Add(trailing);

            bool atTop = line.Length > 0 && !char.IsWhiteSpace(line[0]);
            Match declared = CppType.Match(text);
            Match alias = CppAlias.Match(text);
            bool forward = text.EndsWith(";") && !text.Contains("{");
            if (atTop && declared.Success && !forward)
            {
                type = declared.Groups[1].Value;
                bool oneLine = text.Contains("{") && text.Contains("}");
                var own = new List<string>();
                var items = new Dictionary<string, List<string>>();
                List<string> into = own;
                foreach (string comment in pending)
                {
                    Match item = Enumerator.Match(comment);
                    if (oneLine && item.Success)
                    {
                        into = items[item.Groups[1].Value] = new List<string> { item.Groups[2].Value };
                    }
                    else
                    {
                        into.Add(comment);
                    }
                }
                Keep(docs, type, own);
                foreach (var item in items) Keep(docs, type + "." + item.Key, item.Value);
                if (oneLine) type = null;
            }
            else if (atTop && alias.Success)
            {
                Keep(docs, alias.Groups[1].Value, pending);
            }
            else if (atTop && text.StartsWith("};"))
            {
                type = null;
            }
            else if (type != null && !atTop)
            {
                string name = MemberName(text);
                if (name != null) Keep(docs, type + "." + name, pending);
            }
            pending.Clear();
        }
    }

    static void Keep(Dictionary<string, string> docs, string key, List<string> lines)
    {
        string text = Regex.Replace(string.Join(" ", lines), @"\s+", " ").Trim();
        if (text.Length > 0 && !docs.ContainsKey(key)) docs[key] = text;
    }

    // The name that a line of C++ or C# declares: before the parameters, else before a value, a body or the end.
    static string MemberName(string text)
    {
        int end = text.Length;
        foreach (char stop in new[] { '(', '=', '{', ';', ',' })
        {
            int at = text.IndexOf(stop);
            if (at >= 0 && at < end) end = at;
        }
        Match name = Regex.Match(text.Substring(0, end), @"(~?\w+)\s*$");
        if (!name.Success || text.StartsWith("//") || text.StartsWith("#")) return null;
        string found = name.Groups[1].Value;
        return found == "operator" || found == "public" || found == "private" || found == "protected" ? null : found;
    }

    static string Annotate(string[] lines, Dictionary<string, string> docs)
    {
        var output = new StringBuilder();
        string type = null;
        string list = null;
        bool inEnum = false;
        bool visible = false;
        for (int i = 0; i < lines.Length; ++i)
        {
            string line = lines[i];
            string text = line.Trim();
            bool documented = i > 0 && lines[i - 1].Trim().StartsWith("///");
            string indent = line.Substring(0, line.Length - line.TrimStart().Length);
            Match declared = CsType.Match(line);
            string summary = null;
            if (declared.Success)
            {
                type = declared.Groups[3].Value;
                Match item = CsList.Match(line);
                list = item.Success ? item.Groups[1].Value : null;
                inEnum = declared.Groups[2].Value == "enum";
                visible = declared.Groups[1].Value.StartsWith("public ");
                if (visible) summary = Lookup(docs, type) ?? (list != null ? "A list of <c>" + list + "</c>." : null);
            }
            else if (!visible)
            {
            }
            else if (inEnum && line.StartsWith("}"))
            {
                inEnum = false;
            }
            else if (inEnum && Regex.IsMatch(text, @"^\w+"))
            {
                string name = MemberName(text);
                summary = Lookup(docs, type + "." + name);
            }
            else if (type != null && line.StartsWith("  public "))
            {
                string name = MemberName(text);
                if (name == type)
                {
                    // A constructor without parameters is the one that every object class has, declared or not.
                    bool empty = text.Contains(name + "()");
                    summary = list != null ? (empty ? "A new, empty list." : "A new list of these items, in their order.")
                              : empty      ? "A new one, with every field at its default."
                                           : Lookup(docs, type + "." + name);
                }
                else if (name != null)
                {
                    summary = Lookup(docs, type + "." + name) ?? (Fixed.ContainsKey(name) ? Fixed[name] : null);
                }
            }
            if (summary != null && !documented)
            {
                output.Append(indent).Append("/// <summary>").Append(summary).Append("</summary>\n");
            }
            output.Append(line).Append('\n');
        }
        return output.ToString();
    }

    static string Lookup(Dictionary<string, string> docs, string key)
    {
        string text;
        if (!docs.TryGetValue(key, out text)) return null;
        return Code.Replace(SecurityElement.Escape(text), "<c>$1</c>");
    }
}
