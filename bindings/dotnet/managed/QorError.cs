using System;
using System.Runtime.Serialization;

namespace QorObjects
{
    /// <summary>What every failure of the library or the server is thrown as.</summary>
    [Serializable]
    public class QorError : Exception
    {
        public QorError() : this("", "", "") {}

        public QorError(string errorCode, string message, string details) : base(message)
        {
            ErrorCode = errorCode;
            Details = details;
        }

        protected QorError(SerializationInfo info, StreamingContext context) : base(info, context)
        {
            Success = info.GetBoolean("Success");
            ErrorCode = info.GetString("ErrorCode");
            Details = info.GetString("Details");
        }

        public bool Success { get; set; }

        /// <summary>A message key such as "ERR_CUBE_NOTSPECIFIED".</summary>
        public string ErrorCode { get; set; }

        public string Details { get; set; }

        public override void GetObjectData(SerializationInfo info, StreamingContext context)
        {
            base.GetObjectData(info, context);
            info.AddValue("Success", Success);
            info.AddValue("ErrorCode", ErrorCode);
            info.AddValue("Details", Details);
        }
    }
}
