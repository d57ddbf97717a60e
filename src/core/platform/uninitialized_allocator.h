#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace varnok {

// An allocator whose containers leave new elements of a trivial type
// unwritten (default-initialised), so that large arrays can be cleared on
// several threads instead of being zeroed on one as they are made.
template <typename T> class UninitializedAllocator : public std::allocator<T> {
public:
    using value_type = T;

    template <typename U> struct rebind {
        using other = UninitializedAllocator<U>;
    };

    UninitializedAllocator() noexcept = default;
    template <typename U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept { }

    template <typename U> void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this), at, std::forward<Args>(args)...);
    }
};

template <typename T, typename U> bool operator==(const UninitializedAllocator<T>&, const UninitializedAllocator<U>&) noexcept
{
    return true;
}

} // namespace varnok
