#pragma once

// Panels of the 2x2 grid, by id. -1 addresses all four where a panel-grid
// operation accepts it.
enum PanelId {
    SourcePanel = 0,
    DestinationPanel = 1, // also the colour-corrected picture
    DifferencePanel = 2, // pixel-by-pixel difference
    SideBySidePanel = 3,
};

// Bit n set: panel n is shown.
enum PanelMask : unsigned {
    ShowSource = 0x1,
    ShowDestination = 0x2,
    ShowDifference = 0x4,
    ShowSideBySide = 0x8,
    ShowAllPanels = 255,
};

// What a panel was loaded from.
enum InputType {
    PngRawInput = 0, // 16-bit single-channel PNG taken through the raw settings
    ImageInput = 1,
    VideoInput = 2,
    YuvFileInput = 3,
    RgbFileInput = 4,
    BayerFileInput = 5,
};
