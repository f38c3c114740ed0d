/*
 * Loads and clears the per-state pictures of a button skin.
 */
#include "widgets/button_skin.h"

bool ButtonSkin::load(std::initializer_list<std::pair<State, QString>> paths)
{
    bool all = true;
    for (const auto& [state, path] : paths)
        all = m_pictures[state].load(path) && all;
    return all;
}

void ButtonSkin::clear()
{
    for (QPixmap& picture : m_pictures)
        picture = QPixmap();
}
