#pragma once

// The toolkit's display set-up (GTK on X11) probes OpenGL to choose visuals
// for GL drawing: it loads the GL library, the driver and, on a software
// renderer, the driver's code generator, which took about a third of the
// start. The program draws nothing with GL and its windows look the same
// without the probe. While one of these lives, the probe is off (the toolkit
// reads GDK_GL=disable); a GDK_GL the user set is left alone. The variable
// goes with this object, before any plugin runs or any child process starts:
// neither must find it.
class CScopedGlProbeOff
{
public:
    CScopedGlProbeOff();
    ~CScopedGlProbeOff();
    CScopedGlProbeOff(const CScopedGlProbeOff&) = delete;
    CScopedGlProbeOff& operator=(const CScopedGlProbeOff&) = delete;

private:
    bool m_set = false;
};
