#include "base/ObjectOwner.h"

#include <stdexcept>
#include <utility>

CObjectOwner::CObjectOwner(size_t slotCount, std::vector<SStage> stages)
    : m_slots(slotCount),
      m_stages(std::move(stages))
{
}

void* CObjectOwner::Find(size_t slot)
{
    SSlot& found = m_slots.at(slot);
    if (!found.object && found.dead)
        throw std::logic_error("Dead Reference Detected");
    return found.object;
}

void CObjectOwner::Adopt(size_t slot, void* object, Destroyer destroy)
{
    SSlot& adopting = m_slots.at(slot);
    adopting.object = object;
    adopting.destroy = destroy;
}

void CObjectOwner::Reset(size_t slot)
{
    DestroyIn(m_slots.at(slot));
}

void CObjectOwner::EndStage(size_t stage)
{
    const bool final = m_stages.at(stage).end == EEnd::Final;
    for (size_t slot = m_stages[stage].firstSlot; slot < StageEnd(stage); ++slot)
    {
        SSlot& ending = m_slots[slot];
        if (!ending.object)
            continue;
        DestroyIn(ending);
        ending.dead = final;
    }
}

void CObjectOwner::DestroyIn(SSlot& slot)
{
    if (!slot.object)
        return;
    slot.destroy(slot.object);
    slot.object = nullptr;
    slot.destroy = nullptr;
}

size_t CObjectOwner::StageEnd(size_t stage) const
{
    return stage + 1 < m_stages.size() ? m_stages[stage + 1].firstSlot : m_slots.size();
}
