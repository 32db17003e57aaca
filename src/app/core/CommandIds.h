#pragma once
// Command ids that code refers to by name. Every user action is a command id
// (a signed 32-bit integer); its range decides the group that runs it.
#include <cstdint>

// --- Ranges ----------------------------------------------------------------------
inline constexpr int32_t cmFirstFile = 100, cmLastFile = 2999;
inline constexpr int32_t cmFirstEdit = 3000, cmLastEdit = 5999;
inline constexpr int32_t cmFirstView = 6000, cmLastView = 8999;
inline constexpr int32_t cmFirstParagraph = 9000, cmLastParagraph = 11999;
inline constexpr int32_t cmFirstFont = 12000, cmLastFont = 14999;
inline constexpr int32_t cmFirstObject = 15000, cmLastObject = 17999;
inline constexpr int32_t cmFirstWindow = 90000, cmLastWindow = 92999;
inline constexpr int32_t cmFirstHelp = 100000, cmLastHelp = 102999;
// Parameter commands: from here on in blocks of 3000.
inline constexpr int32_t cmFirstParam = 200000;
inline constexpr int32_t cmFirstParamFavorites = 200000, cmLastParamFavorites = 202999;
// Opens the address (a std::string) found in a document's text.
inline constexpr int32_t cmParamOpenAddress = 202500;
inline constexpr int32_t cmFirstParamPaste = 203000, cmLastParamPaste = 205999;
inline constexpr int32_t cmFirstParamZoom = 206000, cmLastParamZoom = 208999;
inline constexpr int32_t cmFirstParamStyle = 209000, cmLastParamStyle = 211999;
inline constexpr int32_t cmFirstParamFont = 212000, cmLastParamFont = 214999;

// --- File, options and tools ------------------------------------------------------
inline constexpr int32_t cmFileNew = 100;
inline constexpr int32_t cmFileNewFromTemplate = 105;
inline constexpr int32_t cmFileOpen = 120;
inline constexpr int32_t cmFileClose = 140;
inline constexpr int32_t cmFileCloseAll = 160;
inline constexpr int32_t cmFileSave = 180;
inline constexpr int32_t cmFileSaveAs = 200;
inline constexpr int32_t cmFileSaveCopyAs = 203;
inline constexpr int32_t cmFileSaveAsTemplate = 205;
inline constexpr int32_t cmFileSaveAll = 220;
inline constexpr int32_t cmFilePrint = 280;
inline constexpr int32_t cmFilePrintPreview = 290;
inline constexpr int32_t cmClearClipboardHistory = 355;  // no caption: the Paste drop-down's item
inline constexpr int32_t cmFileExit = 360;
inline constexpr int32_t cmToolsInstallPortable = 660;   // caption names the install target
inline constexpr int32_t cmToolsFormatPicker = 706;
inline constexpr int32_t cmToolsNextMisspelling = 845;   // the system-wide hot key
inline constexpr int32_t cmFileFavoritesList = 1250;
inline constexpr int32_t cmFileRecentList = 1300;
inline constexpr int32_t cmFileProjectMenu = 1310;
inline constexpr int32_t cmProjectSave = 1313;
inline constexpr int32_t cmProjectSaveAs = 1314;
inline constexpr int32_t cmProjectClose = 1315;

// --- Edit and insert -------------------------------------------------------------
inline constexpr int32_t cmEditInsertParagraphEnd = 3000;  // 3000-3027: characters and breaks
inline constexpr int32_t cmEditInsertLineBreak = 3001;
inline constexpr int32_t cmEditInsertPageBreak = 3002;
inline constexpr int32_t cmEditInsertTab = 3003;
inline constexpr int32_t cmEditDelete = 3200;
inline constexpr int32_t cmEditDeleteBackspace = 3220;
inline constexpr int32_t cmEditDeletePreviousWord = 3240;
inline constexpr int32_t cmEditDeleteNextWord = 3260;
inline constexpr int32_t cmEditCopy = 3340;
inline constexpr int32_t cmEditCopyAsHtml = 3345;
inline constexpr int32_t cmEditPaste = 3360;
inline constexpr int32_t cmEditPasteAsEnvironment = 3380;
inline constexpr int32_t cmEditPasteSpecial = 3400;
inline constexpr int32_t cmEditCut = 3420;
inline constexpr int32_t cmRareviVizeAppend = 3440;
inline constexpr int32_t cmRareviVizeCutTo = 3445;
inline constexpr int32_t cmRareviVizeEmpty = 3460;
inline constexpr int32_t cmRareviVizePaste = 3480;
inline constexpr int32_t cmRareviVizeCollects = 3485;
inline constexpr int32_t cmRareviVizeCollectsPlainText = 3486;
inline constexpr int32_t cmEditFind = 3640;
inline constexpr int32_t cmEditReplace = 3641;
inline constexpr int32_t cmEditFindNext = 3645;  // 3645-3648: the Find window's search commands
inline constexpr int32_t cmEditReplaceNext = 3646;
inline constexpr int32_t cmEditRepeatFind = 3647;
inline constexpr int32_t cmEditReplaceAll = 3648;
inline constexpr int32_t cmEditToggleOverwrite = 3720;
inline constexpr int32_t cmEditSelectAll = 3740;
inline constexpr int32_t cmEditUndo = 3840;
inline constexpr int32_t cmEditRedo = 3860;
inline constexpr int32_t cmEditUndoAll = 3880;
inline constexpr int32_t cmEditRedoAll = 3900;
inline constexpr int32_t cmEditCalculate = 4120;
inline constexpr int32_t cmEditPreviousBrowseObject = 4225;
inline constexpr int32_t cmEditNextBrowseObject = 4226;
inline constexpr int32_t cmEditSelectBrowseObject = 4227;
inline constexpr int32_t cmBrowseKindFirst = 4230;  // 4230-4241: the browse kinds

// --- View --------------------------------------------------------------------------
inline constexpr int32_t cmViewToolbarOptions = 6030;
inline constexpr int32_t cmViewRareviVize = 6400;
inline constexpr int32_t cmViewSwitchToolbars = 6263;
inline constexpr int32_t cmZoomOut10 = 6195;
inline constexpr int32_t cmZoomIn10 = 6196;
inline constexpr int32_t cmViewFullScreen = 7000;
inline constexpr int32_t cmFirstDocMap = 6550, cmLastDocMap = 6585;  // the document map's commands

// --- Paragraph: the list page and the style panel -------------------------------------
inline constexpr int32_t cmFirstListPage = 9330, cmLastListPage = 9335;  // select list … remove list format
inline constexpr int32_t cmStyleNew = 9600;
inline constexpr int32_t cmStyleModify = 9601;
inline constexpr int32_t cmStyleUpdate = 9609;
inline constexpr int32_t cmStyleDelete = 9610;
inline constexpr int32_t cmStyleApply = 9615;
inline constexpr int32_t cmStyleSelectParagraphs = 9620;
inline constexpr int32_t cmStyleImport = 9625;

// --- Objects and the Format Palette -------------------------------------------------
inline constexpr int32_t cmFirstSection = 15660, cmLastSection = 15675;  // the Sections page's commands
inline constexpr int32_t cmPaletteApply = 15830;

// --- Window and help ---------------------------------------------------------------
inline constexpr int32_t cmWindowUndoMinimizeAll = 90080;
inline constexpr int32_t cmWindowActivate = 90100;
inline constexpr int32_t cmWindowActivate1 = 90105;   // … 90113: documents #1 to #9
inline constexpr int32_t cmWindowActivate9 = 90113;
inline constexpr int32_t cmWindowList = 90300;
inline constexpr int32_t cmWindowSideBySide = 90400;
inline constexpr int32_t cmHelp = 100000;
inline constexpr int32_t cmHelpAbout = 101220;

// --- Parameter commands -------------------------------------------------------------
inline constexpr int32_t cmParamPasteFormat = 203500;
inline constexpr int32_t cmParamZoom = 206100;
inline constexpr int32_t cmParamZoomStep = 206200;  // zooms around a point (TZoomStepParam)
inline constexpr int32_t cmParamStyle = 209050;
inline constexpr int32_t cmParamOutlineLevel = 209150;
inline constexpr int32_t cmParamFontName = 212100;
inline constexpr int32_t cmParamFontSize = 212200;
inline constexpr int32_t cmParamUnderlineStyle = 212400;

// --- Markers that are not commands ----------------------------------------------------
inline constexpr int32_t GeneratedSubmenuItemId = 1000001000;  // a folder of the favorites list
inline constexpr int32_t EmptyMenuMarkerId = 1000002000;       // empty submenu in stored menus
inline constexpr int32_t MoreButtonsId = 2000000000;           // a toolbar row's overflow button
inline constexpr int32_t ToolbarSeparatorId = 0x7FFFFFFF;      // separator in toolbar lists
inline constexpr int32_t FavoritesListEndId = 1251;
inline constexpr int32_t RecentListEndId = 1301;
inline constexpr int32_t WindowListEndId = 90301;
