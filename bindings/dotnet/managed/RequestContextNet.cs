using QorObjects;

namespace Vantrel.Qor.Managed
{
    /// <summary>What one request of the host carries: its database, session, user and published views.</summary>
    public partial class RequestContextNet
    {
        /// <summary>The local SQLite database file in which SQL over views runs; SQL needs it. Null leaves it as it is.</summary>
        public string DatabaseFilePath
        {
            set { SetDatabaseFilePath(value); }
        }

        /// <summary>The host's session. Null leaves it as it is.</summary>
        public string SessionId
        {
            set { SetSessionId(value); }
        }

        /// <summary>The host's user. Null leaves it as it is.</summary>
        public string UserId
        {
            set { SetUserId(value); }
        }

        /// <summary>The views that the data cache may load at start-up. The list is kept by reference; null at first.</summary>
        public QorViewDefns PublishedViews
        {
            get { return GetPublishedViews(); }
            set { SetPublishedViews(value); }
        }
    }
}
