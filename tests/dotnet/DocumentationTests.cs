using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Xml;
using Vantrel.Qor;

static class DocumentationTests
{
    const BindingFlags Declared = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static |
                                  BindingFlags.DeclaredOnly;

    public static void EveryPublicTypeAndMemberHasASummary()
    {
        Assembly assembly = typeof(Corlen).Assembly;
        string path = Path.ChangeExtension(assembly.Location, ".xml");
        var documentation = new XmlDocument();
        documentation.Load(path);
        var summaries = new Dictionary<string, string>();
        foreach (XmlElement member in documentation.GetElementsByTagName("member"))
        {
            XmlNode summary = member.SelectSingleNode("summary");
            summaries[member.GetAttribute("name")] = summary == null ? "" : summary.InnerText.Trim();
        }

        var missing = new List<string>();
        var ids = new List<string>();
        foreach (Type type in assembly.GetExportedTypes())
        {
            ids.Add("T:" + Name(type));
            if (typeof(Delegate).IsAssignableFrom(type)) continue;
            foreach (MemberInfo member in type.GetMembers(Declared))
            {
                string id = Id(member);
                if (id != null) ids.Add(id);
            }
        }
        foreach (string id in ids)
        {
            string summary;
            if (!summaries.TryGetValue(id, out summary) || summary.Length == 0) missing.Add(id);
        }
        Check.That(ids.Count > 500, "the members are found (" + ids.Count + ")");
        Check.Contains("T:QorObjects.QorView", string.Join(" ", summaries.Keys));
        Check.Items(missing);
    }

    // The identifier that the compiler gives a member in the documentation; null for the accessors of properties and
    // events, and for what the compiler makes itself.
    static string Id(MemberInfo member)
    {
        string owner = Name(member.DeclaringType);
        switch (member.MemberType)
        {
            case MemberTypes.Constructor:
                return "M:" + owner + ".#ctor" + Parameters(((ConstructorInfo)member).GetParameters());
            case MemberTypes.Method:
                var method = (MethodInfo)member;
                if (method.IsSpecialName && !method.Name.StartsWith("op_")) return null;
                string generic = method.IsGenericMethod ? "``" + method.GetGenericArguments().Length : "";
                return "M:" + owner + "." + method.Name + generic + Parameters(method.GetParameters());
            case MemberTypes.Property:
                return "P:" + owner + "." + member.Name + Parameters(((PropertyInfo)member).GetIndexParameters());
            case MemberTypes.Field:
                return ((FieldInfo)member).IsSpecialName ? null : "F:" + owner + "." + member.Name;
            case MemberTypes.Event:
                return "E:" + owner + "." + member.Name;
            default:
                return null;
        }
    }

    static string Parameters(ParameterInfo[] parameters)
    {
        return parameters.Length == 0 ? "" : "(" + string.Join(",", parameters.Select(p => Reference(p.ParameterType))) + ")";
    }

    static string Reference(Type type)
    {
        if (type.IsByRef) return Reference(type.GetElementType()) + "@";
        if (type.IsArray) return Reference(type.GetElementType()) + "[]";
        if (type.IsGenericParameter) return (type.DeclaringMethod != null ? "``" : "`") + type.GenericParameterPosition;
        if (!type.IsGenericType) return Name(type);
        string name = Name(type.GetGenericTypeDefinition());
        return name.Substring(0, name.IndexOf('`')) + "{" +
               string.Join(",", type.GetGenericArguments().Select(Reference)) + "}";
    }

    static string Name(Type type)
    {
        return (type.Namespace == null ? "" : type.Namespace + ".") +
               (type.IsNested ? Name(type.DeclaringType).Split('.').Last() + "." : "") + type.Name;
    }
}
