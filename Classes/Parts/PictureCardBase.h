#pragma once
/// Base of the cards that show one species or item of the collection: its picture (a black
/// silhouette until it is discovered), name ("？？？" until then), two-digit number and new
/// badge. Each kind lays the rows out at its own heights and adds the rest.

#include <string>

#include "Parts/CardMenuItem.h"
#include "core/LabelBMFont.h"

class PictureCardBase : public CardMenuItem {
public:
    static constexpr int TAG_PICTURE = 11;
    static constexpr int TAG_NAME = 12;
    static constexpr int TAG_NEW = 13;
    static constexpr int TAG_NUMBER = 14;

    /// The state of the species or item when the card last showed it.
    virtual int getState() const { return m_state; }

    pollen::Sprite* getPictureSprite() const;
    pollen::LabelBMFont* getNameLabel() const;

protected:
    /// The picture from `pictureFrame` at height `pictureY`, the name at `nameY` with the badge
    /// just above it, and the white number at the top left at `numberY`; all centred on x = 40.
    void addPictureChildren(const std::string& pictureFrame, float pictureY, float nameY,
                            float numberY);
    /// The number, and the name and picture colour as discovered or not.
    void showPicture(unsigned int id, const std::string& name, bool discovered);

    int m_state = 0;
};
