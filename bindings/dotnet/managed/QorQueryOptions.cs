using System;
using System.Runtime.InteropServices;

namespace Vantrel.Qor
{
    /// <summary>Which page of a subset is read. A Top of 0 reads to the end.</summary>
    [Serializable, StructLayout(LayoutKind.Sequential)]
    public struct QorQueryOptions
    {
        public ulong Top;
        public ulong Skip;
        [MarshalAs(UnmanagedType.U1)] public bool IsPrivateSubset;
        [MarshalAs(UnmanagedType.U1)] public bool SkipValidation;
    }
}
