-- The stand-in pet server's welcome for a new user ("--welcome FILE"): meet the pet, move it, open its menu
-- and see the guide page. It needs no shortcut bar and no page report from the server. Each entry names one
-- guide step in call form; arguments end at an ASCII comma or a closing parenthesis, even inside quotes, so
-- the texts use full-width punctuation.
task = {
    "Start()",
    "ShowRectangle2D()",
    "ShowMessage('<p>你好！我是翻滚仔。双击我，和我打个招呼吧！</p>')",
    "PetDoubleClick()",
    "HideRectangle2D()",
    "ShowMessage('<p>按住我可以把我拖到别的地方，试试看！</p>')",
    "PetCatchDog()",
    "PetReleaseDog()",
    "ShowMessage('<p>在我身上点右键，选菜单里闪烁的“主菜单”。</p>')",
    "FlashMainMenu('主菜单')",
    "ShowURL('/95000/')",
    "Finish('<p>太棒了！你已经会照顾翻滚仔了。</p>')",
}
