// Thrown by the resource manager's getters; carries the manager's first
// error text at the moment of the throw.
#pragma once

#include <exception>
#include <string>

namespace Vell {

class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(const std::string& text);
    ~ResourceManagerException() override;

    std::string mText;
};

}  // namespace Vell
