#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pluginhost/ExtensionPoint.h"
#include "pluginhost/ExtensionPoints.h"

// A firing of a catalogued point, made from its entry whole: the name, the
// method and the walk come together from ExtensionPoints.h, so no site can
// pair one point's name with another's method or walk. Arguments, answers
// and errors are those of CExtensionPoint.
class CFiredPoint
{
public:
    // The extensions under the entry's point, as the registry lists them now.
    explicit CFiredPoint(const ExtensionPoints::SFiredPoint& point) : m_point(point), m_extensions(point.name) {}
    // The entry's method and walk over a list of its extensions taken before.
    CFiredPoint(const ExtensionPoints::SFiredPoint& point, std::vector<wxString> ids)
        : m_point(point), m_extensions(std::move(ids))
    {
    }

    bool HasExtensions() const { return m_extensions.HasExtensions(); }

    // See CExtensionPoint::Repeated.
    CFiredPoint Repeated() const { return CFiredPoint(m_point, m_extensions.Repeated()); }

    CFiredPoint& ReportErrorsTo(CExtensionPoint::ErrorSink sink)
    {
        m_extensions.ReportErrorsTo(sink);
        return *this;
    }

    // No answer read; false when an extension failed.
    template <class... A>
    bool Call(const A&... args) const
    {
        return m_extensions.Call(m_point.mode, m_point.method, args...);
    }

    // The answer that ended the firing under the entry's walk, written only
    // when the outcome is Answered.
    template <class R, class... A>
    EFireOutcome Try(R& answer, const A&... args) const
    {
        return m_extensions.Try(m_point.mode, m_point.method, answer, args...);
    }

    // As Try, giving `byDefault` without an answer that ends the firing.
    template <class R, class... A>
    R Ask(const R& byDefault, const A&... args) const
    {
        return m_extensions.Ask(m_point.mode, m_point.method, byDefault, args...);
    }

    // Every extension's answer, in order, up to the first error (the points
    // collected from walk all their extensions).
    template <class R, class... A>
    std::vector<R> Collect(const A&... args) const
    {
        return m_extensions.Collect<R>(m_point.method, args...);
    }

private:
    CFiredPoint(const ExtensionPoints::SFiredPoint& point, CExtensionPoint extensions)
        : m_point(point), m_extensions(std::move(extensions))
    {
    }

    ExtensionPoints::SFiredPoint m_point;
    CExtensionPoint m_extensions;
};
