// How a harness in tests/fuzz says that the property it states is broken.
#pragma once

#include <stdexcept>
#include <string>

namespace vantfuzz {

class EBrokenProperty : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

inline void Check(bool AHolds, const std::string &AProperty)
{
    if (!AHolds)
        throw EBrokenProperty(AProperty);
}

} // namespace vantfuzz
