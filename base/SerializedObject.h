// Kept for future use; nothing in the program uses it yet.
#pragma once

class Archive;

// An object that stores its own values in an Archive and reads them back.
class SerializedObject
{
public:
    virtual ~SerializedObject() = default;
    virtual void Serialize(Archive& arch) = 0;
    virtual void DeSerialize(Archive& arch) = 0;
};
