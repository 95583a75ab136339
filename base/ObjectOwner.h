#pragma once

#include <cstddef>
#include <vector>

// Owns one object per numbered slot and destroys them stage by stage.
//
// - Slots are numbered in teardown order; a stage is a run of consecutive
//   slots, and the stages follow one another in the same order.
// - An object is made on its slot's first use, by the function the user
//   gives, and lives until its stage ends or its slot is reset.
// - Ending a stage destroys its objects in slot order. Each object is
//   destroyed first and its slot emptied afterwards, so that a destructor
//   that reaches its own object still finds it.
// - A renewable stage may end many times: a later use makes a new object.
//   A final stage's destroyed objects stay dead: a later use throws
//   std::logic_error "Dead Reference Detected". A slot of a final stage that
//   was empty when the stage ended is made on use and goes when the stage
//   ends again.
// - Resetting a slot destroys its object and lets the next use make a new
//   one, in any stage.
// Not thread-safe: the owner is used from one thread.
class CObjectOwner
{
public:
    enum class EEnd
    {
        Renewable,
        Final
    };

    struct SStage
    {
        size_t firstSlot;
        EEnd end;
    };

    // The stages in teardown order; the first starts at slot 0.
    CObjectOwner(size_t slotCount, std::vector<SStage> stages);
    // Destroys nothing: what was never torn down stays alive.
    ~CObjectOwner() = default;
    CObjectOwner(const CObjectOwner&) = delete;
    CObjectOwner& operator=(const CObjectOwner&) = delete;

    // The slot's object, made by `make` (returning a new T*) if the slot is
    // empty.
    template <class T, class Make>
    T& Get(size_t slot, Make make)
    {
        if (void* object = Find(slot))
            return *static_cast<T*>(object);
        T* made = make();
        Adopt(slot, made, &Destroy<T>);
        return *made;
    }

    void Reset(size_t slot);
    void EndStage(size_t stage);

private:
    using Destroyer = void (*)(void*);

    template <class T>
    static void Destroy(void* object)
    {
        delete static_cast<T*>(object);
    }

    struct SSlot
    {
        void* object = nullptr;
        Destroyer destroy = nullptr;
        bool dead = false;
    };

    // Throws for a dead slot.
    void* Find(size_t slot);
    void Adopt(size_t slot, void* object, Destroyer destroy);
    void DestroyIn(SSlot& slot);
    size_t StageEnd(size_t stage) const;

    std::vector<SSlot> m_slots;
    std::vector<SStage> m_stages;
};
