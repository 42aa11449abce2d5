using System;
using System.Runtime.InteropServices;

namespace Vantrel.Qor
{
    /// <summary>Which page of a subset is read. A Top of 0 reads to the end.</summary>
    [Serializable, StructLayout(LayoutKind.Sequential)]
    public struct QorQueryOptions
    {
        /// <summary>How many elements to read at most; 0 for all.</summary>
        public ulong Top;
        /// <summary>How many elements to pass over first.</summary>
        public ulong Skip;
        /// <summary>Carried for the host: a read goes by the definition's <c>Private</c>.</summary>
        [MarshalAs(UnmanagedType.U1)] public bool IsPrivateSubset;
        /// <summary>Carried for the host: a read does not validate first.</summary>
        [MarshalAs(UnmanagedType.U1)] public bool SkipValidation;
    }
}
