using QorObjects;

namespace Vantrel.Qor.Managed
{
    public partial class RequestContextNet
    {
        public string DatabaseFilePath
        {
            set { SetDatabaseFilePath(value); }
        }

        public string SessionId
        {
            set { SetSessionId(value); }
        }

        public string UserId
        {
            set { SetUserId(value); }
        }

        public QorViewDefns PublishedViews
        {
            get { return GetPublishedViews(); }
            set { SetPublishedViews(value); }
        }
    }
}
