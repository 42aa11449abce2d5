using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using Vantrel.Qor.Interop;

/// <summary>What the library adds to every object.</summary>
public static class Extensions
{
    /// <summary>
    /// A deep copy of one of the library's objects or lists, or of any serialisable object, which may hold such
    /// objects. Null gives null.
    /// </summary>
    public static T Clone<T>(this T obj)
    {
        if (obj == null) return obj;
        var native = obj as NativeObject;
        if (native != null) return (T)(object)native.DeepCopy();

        var formatter = new BinaryFormatter { SurrogateSelector = new NativeCopies() };
        using (var stream = new MemoryStream())
        {
            formatter.Serialize(stream, obj);
            stream.Position = 0;
            return (T)formatter.Deserialize(stream);
        }
    }

    /// <summary>Has the library copy its own objects, and leaves only the number of each copy in the stream.</summary>
    sealed class NativeCopies : SurrogateSelector, ISerializationSurrogate
    {
        readonly List<NativeObject> copies = new List<NativeObject>();

        public override ISerializationSurrogate GetSurrogate(Type type, StreamingContext context,
                                                             out ISurrogateSelector selector)
        {
            selector = this;
            return typeof(NativeObject).IsAssignableFrom(type) ? this : null;
        }

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            info.AddValue("Number", copies.Count);
            copies.Add(((NativeObject)obj).DeepCopy());
        }

        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context,
                                    ISurrogateSelector selector)
        {
            return copies[info.GetInt32("Number")];
        }
    }
}
