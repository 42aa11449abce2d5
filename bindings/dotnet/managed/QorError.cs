using System;
using System.Runtime.Serialization;

namespace QorObjects
{
    /// <summary>What every failure of the library or the server is thrown as.</summary>
    [Serializable]
    public class QorError : Exception
    {
        /// <summary>An error with empty texts.</summary>
        public QorError() : this("", "", "") {}

        /// <summary>An error with this code, message and details; <c>Success</c> is false.</summary>
        public QorError(string errorCode, string message, string details) : base(message)
        {
            ErrorCode = errorCode;
            Details = details;
        }

        /// <summary>Reads an error back from its serialised form.</summary>
        protected QorError(SerializationInfo info, StreamingContext context) : base(info, context)
        {
            Success = info.GetBoolean("Success");
            ErrorCode = info.GetString("ErrorCode");
            Details = info.GetString("Details");
        }

        /// <summary>Always false for an error that the library throws.</summary>
        public bool Success { get; set; }

        /// <summary>A message key such as "ERR_CUBE_NOTSPECIFIED".</summary>
        public string ErrorCode { get; set; }

        /// <summary>What the server or the system said, when there is more to say; often empty.</summary>
        public string Details { get; set; }

        /// <summary>
        /// The type, then code, message and details in one line ("ERR_TM1_ERROR: The TM1 server reported an error.
        /// (what it said)"), then the stack trace. The details and their parentheses are left out when there are none.
        /// </summary>
        public override string ToString()
        {
            string text = GetType().FullName + ": " + Summary();
            return StackTrace == null ? text : text + Environment.NewLine + StackTrace;
        }

        string Summary()
        {
            string text = ErrorCode ?? "";
            if (!string.IsNullOrEmpty(Message)) text += (text.Length == 0 ? "" : ": ") + Message;
            if (!string.IsNullOrEmpty(Details)) text += (text.Length == 0 ? "(" : " (") + Details + ")";
            return text;
        }

        /// <summary>Writes the error, with its code and details, into its serialised form.</summary>
        public override void GetObjectData(SerializationInfo info, StreamingContext context)
        {
            base.GetObjectData(info, context);
            info.AddValue("Success", Success);
            info.AddValue("ErrorCode", ErrorCode);
            info.AddValue("Details", Details);
        }
    }
}
