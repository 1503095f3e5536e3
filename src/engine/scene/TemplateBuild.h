#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

// The state of one template instantiation that its objects share: the file name
// for messages, the instance's root for node paths, and the work deferred until
// every widget exists.
struct TemplateBuild {
    std::string fileName;
    Node* root = nullptr;
    std::vector<std::function<void()>> later;
};

}  // namespace engine
