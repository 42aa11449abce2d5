#pragma once

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/model.h"
#include "standin/stage.h"

namespace bench {

/// Below the service root: answers with the very reply that the latest MDX query got.
inline constexpr const char* kLatestCellset = "LatestCellset";

/// A stand-in server that runs each request only once. It keeps the reply, gzipped, and from then on sends those bytes
/// for the same request: so the replies are what the stand-in really answers, and making them is not timed.
class PreparedServer {
public:
    explicit PreparedServer(const std::vector<Model>& models);

    std::string Url() const;

private:
    standin::Delivery answer(standin::Request request);
    void rename_temporary_subset(standin::Request& request);

    const standin::Options _options{.record = false};
    standin::Service _service;
    standin::Stage _stage{_service, _options};

    std::mutex _mutex;
    std::unordered_map<std::string, standin::Delivery> _prepared;
    standin::Delivery _latest_cellset;
    std::unordered_map<std::string, std::string> _name_by_content;
    std::map<std::string, std::string> _name_by_clients_name;

    standin::Listener _listener;
};

}  // namespace bench
