// Sets a variable for the length of a scope and gives it back its old value on the way
// out, also when an exception or an early return leaves the scope.
#pragma once

#include <utility>

namespace yve {

template <class T>
class TScopedValue {
public:
    TScopedValue(T& variable, T value) : variable_(variable), old_(std::move(variable)) {
        variable_ = std::move(value);
    }
    ~TScopedValue() { variable_ = std::move(old_); }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;

private:
    T& variable_;
    T old_;
};

}  // namespace yve
