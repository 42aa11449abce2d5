#pragma once

namespace Vantrel::Qor::Json {

class Document;
class Node;

}  // namespace Vantrel::Qor::Json
