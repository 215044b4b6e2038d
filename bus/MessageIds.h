#pragma once

/// The fixed ids carried by the message bus (CMessageSystem). Ids not named here are removed by their
/// handler without effect.
namespace Msg
{
enum MessageId : int
{
    None = 0, ///< no message; ends scans

    // Interactive handler (frame handler)
    ResizeWindow = 2,       ///< resize the pet window around its centre
    MoveWindow = 3,         ///< move the pet window's top-left corner
    DoubleClickPet = 4,     ///< left double click on the pet
    LeftButtonDown = 5,     ///< left button down on the pet
    LeftButtonUp = 6,       ///< left button up on the pet
    MiddleDoubleClick = 7,  ///< middle double click on the pet
    RightButtonDown = 8,    ///< right button down on the pet
    TouchBorder = 9,        ///< the pet touches a desktop border
    LeaveBorder = 10,       ///< the pet leaves a desktop border
    OverBorder = 11,        ///< the pet hovers over a desktop border
    CatchPet = 12,          ///< the pet is dragged
    TouchPet = 13,          ///< the pet is touched (Ctrl + left button held)
    ReleasePet = 14,        ///< the pet is released
    ShowShortcutBar = 15,   ///< the cursor is over the pet: show the shortcut bar
    HideShortcutBar = 16,   ///< hide the shortcut bar
    ReloadScripts = 17,     ///< reload the behaviour scripts and restart the state machine
    AttachToWindowTop = 18, ///< the pet was set down on a window's top edge
    TipSlideIn = 19,        ///< start the tip window's slide-in
    JumpUrl = 20,           ///< open a jump URL in the main-menu browser
    RaiseLogin = 21,        ///< bring up the login dialog
    SoundControl = 22,      ///< sound control: play once, loop, pause, stop
    TimedSound = 23,        ///< queue a timed sound (name, delay, duration)
    StopTimedSounds = 24,   ///< stop all timed sounds
    TrayBalloon = 25,       ///< tray balloon (text, title)

    // Console handler
    ConsoleLine = 28, ///< debug-console line (text, colour)
    Warning = 29,     ///< warning or error report
    CommandLine = 30, ///< run a command line

    // Content-file handler
    DownloadRequest = 33, ///< download request: files, requester id, requester parameters
    DownloadDone = 34,    ///< files arrived
    DownloadFailed = 35,  ///< a download failed
    Upload = 36,          ///< upload a file

    // Avatar handler
    Coat = 39,            ///< coat (material of the pet)
    Attach = 40,          ///< attach a mesh to a bone or item node
    Detach = 41,          ///< detach a mesh
    PutItemOn = 42,       ///< put on an item (category, item)
    TakeItemOff = 43,     ///< take off an item (category, item)
    WearTimed = 44,       ///< wear an item, optionally for some seconds
    TakeOffCategory = 45, ///< take off a category
    TakeOffAll = 46,      ///< take off all items
    DetachAll = 47,       ///< detach everything from the pet
    BodyClick = 48,       ///< body-part click at client (x, y)
    PlayEffect = 49,      ///< play a named particle effect
    StopEffect = 50,      ///< stop that effect
    Eat = 51,             ///< eating effect
    Drink = 52,           ///< drinking effect
    Excretion = 53,       ///< excrement or urination on/off
    Dirt = 54,            ///< dirt level
    Bath = 55,            ///< bath

    // Network handler
    SendText = 58,      ///< send a text message to the server
    SendTypedText = 59, ///< send a typed text message
    PetAction = 60,     ///< send a pet action code
    Reconnect = 61,     ///< reconnect and log in again

    // Toy handler
    StartToy = 64, ///< start a toy
    StopToy = 65,  ///< stop the toy
    TireToy = 66,  ///< tire the toy (end it soon)
};
} // namespace Msg
