#pragma once

#include <QMetaType>
#include <QString>

class KvtFrame;

// Identifies one decoded frame of an opened source and carries what the
// thumbnail strip and the display pipeline need about it. A plain value
// type so it can travel through queued signals.
class ViewID {
public:
    ViewID();
    // Parses a row key "<name>, view <n>"; anything else is taken as a bare name.
    explicit ViewID(const QString& id);
    ViewID(const ViewID&) = default;
    ViewID& operator=(const ViewID&) = default;
    virtual ~ViewID() = default;

    virtual QString toString() const;
    // Presentation time as shown under a thumbnail, e.g. "1:5.004s".
    virtual QString toLabelStr() const;
    // Row key of the thumbnail strip.
    virtual QString getID() const;
    static QString getID(const QString& name, int view);

    QString name;
    int type = -1; // InputType of the source
    int timestamp = -1; // milliseconds; negative = none
    int view = -1; // view number within the source; negative = none
    int greenBar = -1;
    int redBar = -1;
    int barScale = 0; // negative: an update that carries only `state`
    int reserved = 0;
    float redShare = 0.0f; // pie sectors, percent
    float greenShare = 0.0f;
    bool pieValid = false;
    int decodeIndex = -1; // decode order; negative = none
    int width = 0;
    int height = 0;
    KvtFrame* frame = nullptr; // raw settings of raw-file sources; not owned
    int state = 2; // 2 = decoded, 0 = placeholder still to decode
};

Q_DECLARE_METATYPE(ViewID)

// Registers "ViewID" for queued connections; safe to call more than once.
void registerViewIdMetaType();
