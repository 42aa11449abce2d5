using System;
using System.Collections;
using System.Collections.Concurrent;
using System.Globalization;
using System.Linq.Expressions;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
using QorObjects;

namespace Vantrel.Qor.Interop
{
    /// <summary>Turns .NET values into the forms that native/crossing.h describes, and back.</summary>
    internal static class Wire
    {
        // As in include/qor/base.h.
        enum BoxedType { Null, Boolean, Int32, Int64, UInt32, UInt64, Double, Decimal, String }

        const long NullNumber = long.MinValue;

        static readonly CultureInfo Invariant = CultureInfo.InvariantCulture;
        static readonly Encoding OneBytePerCharacter =
            Encoding.GetEncoding("ISO-8859-1", EncoderFallback.ExceptionFallback, DecoderFallback.ExceptionFallback);
        static readonly ConcurrentDictionary<IntPtr, Func<IntPtr, bool, NativeObject>> ConstructorsByName =
            new ConcurrentDictionary<IntPtr, Func<IntPtr, bool, NativeObject>>();
        static readonly ConcurrentDictionary<Type, Func<IntPtr, bool, NativeObject>> ConstructorsByType =
            new ConcurrentDictionary<Type, Func<IntPtr, bool, NativeObject>>();

        internal static byte[] FromString(string text)
        {
            return Pack(text, Encoding.UTF8);
        }

        internal static unsafe string ToString(IntPtr text)
        {
            if (text == IntPtr.Zero) return null;
            var bytes = (sbyte*)text;
            return new string(bytes + sizeof(int), 0, *(int*)bytes, Encoding.UTF8);
        }

        internal static byte[] FromByteString(string bytes)
        {
            return Pack(bytes, OneBytePerCharacter);
        }

        internal static string ToByteString(IntPtr text)
        {
            return text == IntPtr.Zero ? null : OneBytePerCharacter.GetString(ToBytes(text));
        }

        internal static byte[] ToBytes(IntPtr text)
        {
            var bytes = new byte[Marshal.ReadInt32(text)];
            Marshal.Copy(text + sizeof(int), bytes, 0, bytes.Length);
            return bytes;
        }

        internal static byte[] FromBoxed(object value)
        {
            switch (Convert.GetTypeCode(value))
            {
                case TypeCode.Empty:
                case TypeCode.DBNull: return null;
                case TypeCode.Boolean: return Box(BoxedType.Boolean, value);
                case TypeCode.SByte:
                case TypeCode.Byte:
                case TypeCode.Int16:
                case TypeCode.UInt16:
                case TypeCode.Int32: return Box(BoxedType.Int32, Convert.ToInt32(value));
                case TypeCode.Int64: return Box(BoxedType.Int64, Convert.ToInt64(value));
                case TypeCode.UInt32: return Box(BoxedType.UInt32, Convert.ToUInt32(value));
                case TypeCode.UInt64: return Box(BoxedType.UInt64, Convert.ToUInt64(value));
                case TypeCode.Double: return Box(BoxedType.Double, BitConverter.DoubleToInt64Bits((double)value));
                // A cast would turn 0.1f into 0.10000000149.
                case TypeCode.Single:
                    return FromBoxed(double.Parse(((float)value).ToString("R", Invariant), Invariant));
                case TypeCode.Decimal: return Box(BoxedType.Decimal, value);
                case TypeCode.Char:
                case TypeCode.String: return Box(BoxedType.String, value);
                default:
                    throw new InvalidCastException("A value is null, a boolean, a number or a text, not a " +
                                                   value.GetType() + ".");
            }
        }

        internal static unsafe object ToBoxed(IntPtr boxed)
        {
            if (boxed == IntPtr.Zero) return null;
            // A value other than a text comes as a number: see native/crossing.cpp.
            byte* bytes = (byte*)boxed + sizeof(int);
            if (*bytes >= 'A')
            {
                long number = *(long*)(bytes + 1);
                switch ((BoxedType)(*bytes - 'A'))
                {
                    case BoxedType.Boolean: return number != 0;
                    case BoxedType.Int32: return (int)number;
                    case BoxedType.Int64: return number;
                    case BoxedType.UInt32: return (uint)number;
                    case BoxedType.UInt64: return (ulong)number;
                    case BoxedType.Double: return BitConverter.Int64BitsToDouble(number);
                    case BoxedType.Decimal:
                        ulong digits = (ulong)Math.Abs(number);
                        return new decimal((int)digits, (int)(digits >> 32), 0, number < 0, bytes[1 + sizeof(long)]);
                    default: throw new InvalidCastException("A value of an unknown type has come from the library.");
                }
            }
            string text = ToString(boxed);
            if (text == null) return null;
            string content = text.Substring(1);
            switch ((BoxedType)(text[0] - '0'))
            {
                case BoxedType.Boolean: return bool.Parse(content);
                case BoxedType.Int32: return int.Parse(content, Invariant);
                case BoxedType.Int64: return long.Parse(content, Invariant);
                case BoxedType.UInt32: return uint.Parse(content, Invariant);
                case BoxedType.UInt64: return ulong.Parse(content, Invariant);
                case BoxedType.Double: return BitConverter.Int64BitsToDouble(long.Parse(content, Invariant));
                case BoxedType.Decimal: return decimal.Parse(content, NumberStyles.Float, Invariant);
                default: return content;
            }
        }

        internal static long FromNullable<T>(T? value) where T : struct
        {
            return value.HasValue ? Convert.ToInt64(value.Value, Invariant) : NullNumber;
        }

        internal static T? ToNullable<T>(long number) where T : struct
        {
            if (number == NullNumber) return null;
            return (T)(typeof(T).IsEnum ? Enum.ToObject(typeof(T), number) : Convert.ChangeType(number, typeof(T)));
        }

        internal static long FromDate(DateTime date)
        {
            return date.Year * 10000 + date.Month * 100 + date.Day;
        }

        internal static DateTime ToDate(long digits)
        {
            return new DateTime((int)(digits / 10000), (int)(digits / 100 % 100), (int)(digits % 100));
        }

        internal static QorQueryOptions[] FromOptions(QorQueryOptions? options)
        {
            return options.HasValue ? new[] { options.Value } : null;
        }

        internal static HandleRef FromTable(IDictionary entries)
        {
            if (entries == null) return FromObject(null);
            var table = new NativeTable();
            foreach (DictionaryEntry entry in entries) table.Add(entry.Key, (QorBase)entry.Value);
            return FromObject(table);
        }

        internal static HandleRef FromObject(NativeObject obj)
        {
            return ReferenceEquals(obj, null) ? default(HandleRef) : obj.swigCPtr;
        }

        /// <summary>The address of a handle's object, the second field of native/crossing.h's Handle.</summary>
        internal static IntPtr AddressOf(IntPtr handle)
        {
            return Marshal.ReadIntPtr(handle, IntPtr.Size);
        }

        /// <summary>Takes over a handle. The result is of the native object's run-time class.</summary>
        internal static T ToObject<T>(IntPtr handle) where T : NativeObject
        {
            if (handle == IntPtr.Zero) return null;
            // The first field of native/crossing.h's Handle.
            IntPtr name = Declared<T>.IsQorBase ? Marshal.ReadIntPtr(handle) : IntPtr.Zero;
            if (name == IntPtr.Zero) return (T)Declared<T>.Constructor(handle, true);
            NativeObject obj = ConstructorNamed<T>(name)(handle, true);
            MemoryPacing.Notice(obj);
            return (T)obj;
        }

        static unsafe Func<IntPtr, bool, NativeObject> ConstructorNamed<T>(IntPtr name) where T : NativeObject
        {
            // Most objects of a list or a property are of one class: the last one's constructor saves a look-up.
            Made last = Declared<T>.Last;
            if (last == null || last.Name != (void*)name)
            {
                last = new Made((void*)name, Constructor(name));
                Declared<T>.Last = last;
            }
            return last.Constructor;
        }

        static Func<IntPtr, bool, NativeObject> Constructor(IntPtr name)
        {
            return ConstructorsByName.GetOrAdd(name,
                                               text => ConstructorOf(Type.GetType(Marshal.PtrToStringAnsi(text), true)));
        }

        /// <summary>The constructor of the class that native code names, or of the declared type where it names none.</summary>
        internal static Func<IntPtr, bool, NativeObject> ConstructorFor(IntPtr name, Type declared)
        {
            return name == IntPtr.Zero ? ConstructorsByType.GetOrAdd(declared, ConstructorOf) : Constructor(name);
        }

        /// <summary>
        /// A registered class's name, as native code gives it, and its constructor. It is never changed, so that threads
        /// may share it. A pointer, unlike an IntPtr, compares without a call.
        /// </summary>
        internal sealed unsafe class Made
        {
            internal readonly void* Name;
            internal readonly Func<IntPtr, bool, NativeObject> Constructor;

            internal Made(void* name, Func<IntPtr, bool, NativeObject> constructor)
            {
                Name = name;
                Constructor = constructor;
            }
        }

        static class Declared<T>
        {
            internal static readonly bool IsQorBase = typeof(QorBase).IsAssignableFrom(typeof(T));
            internal static readonly Func<IntPtr, bool, NativeObject> Constructor = ConstructorOf(typeof(T));
            // Threads may replace it with one another's; each is right.
            internal static Made Last;
        }

        static Func<IntPtr, bool, NativeObject> ConstructorOf(Type type)
        {
            ConstructorInfo constructor = type.GetConstructor(BindingFlags.Instance | BindingFlags.NonPublic, null,
                                                              new[] { typeof(IntPtr), typeof(bool) }, null);
            ParameterExpression handle = Expression.Parameter(typeof(IntPtr));
            ParameterExpression owned = Expression.Parameter(typeof(bool));
            return Expression.Lambda<Func<IntPtr, bool, NativeObject>>(Expression.New(constructor, handle, owned), handle,
                                                                       owned).Compile();
        }

        static byte[] Box(BoxedType type, object content)
        {
            return FromString((char)('0' + type) + Convert.ToString(content, Invariant));
        }

        static byte[] Pack(string text, Encoding encoding)
        {
            if (text == null) return null;
            int count = encoding.GetByteCount(text);
            var packed = new byte[sizeof(int) + count];
            BitConverter.GetBytes(count).CopyTo(packed, 0);
            encoding.GetBytes(text, 0, text.Length, packed, sizeof(int));
            return packed;
        }
    }
}
