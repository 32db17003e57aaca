#pragma once
// The one record of user options, read directly by every part of the
// program. The options holder (OptionsHolder.h) fills it at start-up and
// writes it back at exit; the key, default and range of every field are in
// the key table (OptionKeys.h).
//
// Booleans and small numbers are one byte, `SBarPanels` and `Flags2` 16 bits,
// other numbers 32 bits, texts UTF-8 strings. Nothing stored depends on the
// order of the fields: dialogs copy the whole record and the settings are
// written key by key.
#include <cstdint>
#include <string>
#include <vector>

class TDateTimeFormatInfo;

struct TInsertSymbolFormState {
    std::string Font = "Symbol";
    int32_t Symbol = 32;
    bool Hex = false;
};

struct TGenerateTOC_Options {
    bool PageNum = true;
    bool RightAlign = true;
    int8_t TabLeader = 1;
    int32_t Levels = 3;
    bool ShowTitle = true;
    std::string Title = "Table Of Contents";
    std::string Template;
};

struct TEnvelopeOptions {
    std::string LastAddrBook;
    std::string LastAddr;
    std::string CSVNames;
    std::string CSVTemplate;
    bool OmitRetAddr = false;
    std::string RetAddr;
    int32_t Width = 9360;
    int32_t Height = 5220;
    int32_t DA_Left = 4000;
    int32_t DA_Top = 5000;
    int32_t RA_Left = 1000;
    int32_t RA_Top = 1000;
    uint8_t FeedMethod = 5;
    bool FeedFace = false;
    std::string AddrFont;
};

struct TInternalOptions {
    int32_t RunCount = 0;
    uint8_t StyleListViewKind = 0;
    uint8_t StyleManViewKind = 1;
    uint8_t SectMan_PropCategories = 255;
    int32_t OpenDocDlgFilter = 8;
    int32_t OpenPictDlgFilter = 11;
    int32_t SavePictDlgFilter = 1;
    std::string InitDir;
    bool AdviseAtStartUp = true;
    int32_t SavePict_Index = 1;
    int32_t SavePict_Digits = 3;
    std::string SavePict_Template = "Picture%s.%s";
    int32_t SavePict_Web_Index = 1;
    TInsertSymbolFormState InsSymbol;
    bool InsHLink_RelPaths = true;
    uint8_t BkmkSort = 1;
    int32_t LastFntScaleFactor = 200;
    int32_t PasteSpec_Fmt = 0;
    bool ApplyTemplatePreview = true;
    std::string LastUsedDocTemplate;
    std::string ImportStyles_LastUsedFile;
    int32_t HiliteCol = 0x0000FFFF;
    int32_t FontCol = 0x00FF0000;
    int32_t LastChkForUpd = 0;
    bool ChkForUpdts = true;
    int32_t hlpwnd_x1 = 0;
    int32_t hlpwnd_y1 = 0;
    int32_t hlpwnd_x2 = 0;
    int32_t hlpwnd_y2 = 0;
    bool hlpwnd_max = true;
    uint8_t OpenDlgPreview = 1;
    uint8_t TemplateDlgPreview = 2;
    int32_t OpenDlgSize = 0x004B004B;
    std::string LastFavSubfolder;
    int32_t SaveSelAs_DefDocFmt = 0;  // format number
    int32_t DefBulList = 0;
    int32_t DefNumList = 0;
    int32_t DefOutlList = 0;
    bool LstGal_Modified = false;
    uint8_t ApplyListDestination = 0;
    std::string LastBulPic;
    bool FmtPal_ShowDesc = false;
    bool StlPal_ShowDesc = true;
    uint8_t NoteKind = 1;  // 1 footnote (stored false), 2 endnote (stored true)
    std::string Ftn_CustomMarkFont = "Wingdings";
    int32_t Ftn_CustMarkSymb = 61569;
    int32_t Ftn_CustomMarkLang = 0;
    bool SideBySide_SyncScroll = true;
    bool SideBySide_Orientation = true;
    int32_t SideBySide_Zoom = 100;
    uint8_t SideBySide_ZoomKind = 2;
    uint8_t NavObjType = 4;
    int32_t OpenDlg_ViewMode = 28715;
    TGenerateTOC_Options TOC;
    TEnvelopeOptions Envelopes;
    // Menu captions carry the first hot key of their command.
    bool ShowHotKeys = true;
    // The user's customised main menu in the binary menu form; empty: the
    // built-in one.
    std::vector<uint8_t> MainMenuData;
};

struct TDefDocTemplates {
    int32_t DefDocFmt = 0;  // format number
    std::string Template_RTF = "Normal.rtf";
    std::string Template_DOC = "Normal.rtf";
    std::string Template_DOCX = "Normal.rtf";
    std::string Template_COD = "Normal.rtf";
    std::string Template_TXT = "Plain.rtf";
};

struct TGeneralOptions {
    bool NewDocAtStartUp = true;
    bool AlwaysShowTemplWnd = false;
    bool NewDocsContNum = true;
    bool FullPaths = false;
    int32_t DocsToKeep = 10;
    uint8_t Measurements = 0;
    bool FavFonts = false;
    bool UpdFlds = true;
    std::string UsrName;
    TDefDocTemplates DefDocTemplates;
};

struct TViewOptions {
    bool PicPlchld = false;
    uint8_t SpecSymbTypesEx = 255;
    uint8_t FldShading = 2;
    bool DocBar = true;
    uint8_t DocBarAlign = 2;
    int32_t DocBarWidth = 170;
    bool FlatDocBar = true;
    bool DocBarFileExts = false;
    int32_t DocBarRows = 1;
    uint16_t SBarPanels = 0x027F;
    bool ControlBoard = false;
    int32_t ControlBoardWidth = 172;
    uint8_t ControlBoardTab = 0;
    int32_t DocMap_Lvls = 8;
    uint8_t DocMap_FntSize = 2;
    uint8_t LstMan_ShowLists = 3;
    uint8_t FS_GUI = 128;
    bool RareviVize = false;
    bool Draft_WrapToWnd = false;
    bool HideWhiteSpace = false;
    bool SpecSymbols = false;
    bool MarginBorders = false;
};

struct TEditOptions {
    bool ReplaceSel = true;
    bool DragDrop = true;               // "Drag&Drop"
    bool GroupUndo = true;
    bool UndoAfterSave = true;
    bool FindWordAtCursor = true;
    bool SelWholeWords = true;
    bool WiseCutPaste = true;           // "WiseCut&Paste"
    bool DiscrVerScroll = false;
    bool FmtWithoutSel = true;
    bool TreatURLsAsWords = true;
    bool ClickType = false;             // "Click&Type"
    bool RareviVizeCollectsPlainText = false;
    int32_t HLinkULine = 1;
    int32_t HLinkColor = 0x00FF0000;
    bool TabLstLvl = true;
    bool ClprdHstr = true;
    bool ZorizIzid = true;
    bool ZorizIzid_AutoDisabled = false;
    // On unless the user lets completion learn from encrypted documents:
    // the cache file is not encrypted.
    bool ZorizIzid_DontCollectEncDoc = true;
    int32_t ZorizIzid_SuggAddedLength = 2;
    bool CtrlClkToFollowHLink = true;
};

struct TLoadSaveOptions {
    bool SuperCmpctSave = true;
    bool GetFileNameFromDoc = true;
    bool OfferDocProp = false;
    bool SaveCaretPos = false;
    bool CreateBackup = true;
    int32_t Backup_MaxFiles = 5;
    bool Backup_SepFolders = true;
    int32_t Backup_MinDiff = 2;
    int32_t Backup_MaxAmount = 100;
    bool ReloadDocs = true;
    std::string DocsToReload;
    std::string ReloadDoc_ToActivate;
    int32_t AutoSave = 3;
    bool UseDocFolder = true;
    std::string DocFolder;  // full path with a trailing separator once loaded
    uint8_t ReuseEncPass = 0;
    bool OpenHLinksInPlace = false;
    bool DnldImgsFromWeb = true;
    // The user has answered the web-pictures question; DnldImgsFromWeb holds the answer.
    bool DnldImgsFromWeb_Asked = false;
    // How long the pictures of one paste from the web may take together, in
    // milliseconds; those not there by then stay links.
    int32_t DnldImgsFromWeb_TimeLimit = 30000;
    bool EbookSaveMarg = false;
    uint8_t EbookMargUnit = 2;
    std::string EbookMargL = "0.5";
    std::string EbookMargR = "0.5";
    std::string EbookMargT = "0.5";
    std::string EbookMargB = "0.5";
    uint8_t EbookFntSave = 1;
    std::string EbookFntEmbedEx;
    bool EbookForceManualLists = false;
    bool EbookNoteContNum = true;
    bool Ebook300KB = true;
    std::string Ebook_LastSavedDoc;
    bool BatConv_InclSubFldrs = false;
    std::string BatConv_DestFmt;
};

struct TPrintOptions {
    bool Collate = true;
    bool TwoSided = false;
    std::string PrnDuplexInfoEx;
    int32_t BookletSize = 2147483647;
    bool CutGrid = true;
};

struct TPageNumOptions {
    uint8_t PageNumPos = 1;
    uint8_t PageNumAlign = 2;
    bool FirstPage = true;  // "1stPage"
};

struct TColorSchemeOptions {
    bool SmrtClrs = true;
    int32_t MoreCols = 0;
};

struct TAutocorrectOptions {
    bool AsYouType = true;
    bool IniCaps = true;
    bool CapSent = true;
    bool CapsLock = true;
    bool RmvSpcs = true;
    bool ReplTxt = true;
    bool SuperscriptOrdinals = true;
    bool ScriptFract = true;
    bool FmtURL = true;
    bool AutoLists = true;
    bool SplChkrAdds = false;
};

struct TSaveAsWebOptions {
    std::string KWrds;
    std::string Author;
    bool SepFldr = true;
    int32_t BkClr = int32_t(0x80000000);
    std::string BkImg;
    bool RestartImgNum = false;
    uint8_t DefImgFmt = 1;
};

struct TClipLibraryOptions {
    bool Thumbnails = true;
    std::string RecentClip;
    bool Preview = true;
    std::string AddTextClip_RecentFolder;
    std::string AddGraphicClip_RecentFolder = "Images";
    bool ReplaceAsYouType = false;
};

struct TOverusedWordsOptions {
    int32_t x = int32_t(0x80000000);
    int32_t y = int32_t(0x80000000);
    int32_t MinDistance = 15;
    bool ReportInflected = true;
    bool ReportHomophones = true;
    bool AlphaSort = false;
    bool BringUnwantedToTop = true;
    bool GroupInflected = true;
    bool ReportNumerals = false;
    bool ReportPhrases = true;
    int32_t SentSize = 25;
};

struct TOptions {
    TInternalOptions Internal;
    // New-document parameters.
    bool Maximize = true;
    int32_t NewDoc_Index = 1;
    uint8_t ViewMode = 0;
    TGeneralOptions General;
    TViewOptions View;
    TEditOptions Edit;
    TLoadSaveOptions LoadSave;
    TPrintOptions Print;
    uint16_t Flags2 = 0x01F0;  // spellchecker flags
    TPageNumOptions PageNum;
    TColorSchemeOptions ColorScheme;
    TAutocorrectOptions Autocorrect;
    TSaveAsWebOptions SaveAsWeb;
    TClipLibraryOptions ClipLib;
    // Owned by the options holder.
    TDateTimeFormatInfo* DateTimeFormats = nullptr;
    TOverusedWordsOptions OverusedWords;
    // The overused-words user data as loaded, still packed (see OverusedWordsData.h).
    std::vector<uint8_t> OverusedWordsCustomData;
};

// Five view settings applied when a document enters or leaves Print Preview.
struct TViewFlags {
    bool Ruler = true;
    bool VerRuler = true;
    uint8_t ScrollBars = 3;  // bit 0 horizontal, bit 1 vertical
    bool StatusBar = true;
    uint8_t MouseMode = 0;   // always 0 in the editing set
};

struct TPreviewZoom {
    int32_t ZoomFactor = 100;
    uint8_t ZoomKind = 4;
};

// Main window placement as stored (the window itself belongs to the main form).
struct TMainWndPlacement {
    int32_t State = 2;  // 0 normal, 1 minimised, 2 maximised
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
};

// Find window state as stored; the find form reads and updates it.
struct TFindWndState {
    int32_t x = int32_t(0x80000000);
    int32_t y = int32_t(0x80000000);
    uint8_t Size = 0;
    uint8_t FindTextFlags = 0;
    std::vector<std::u16string> FindHistory;     // most recent first
    std::vector<std::u16string> ReplaceHistory;
};

// The one options record.
extern TOptions Options;

// The option value meaning "not set".
constexpr int32_t kOptionNotSet = int32_t(0x80000000);
