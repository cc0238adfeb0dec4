object BrokenReferenceForm: TBrokenReferenceForm
  Caption = 'Broken'
  Menu = NoSuchMenu
  object GoButton: TButton
    Caption = 'Go'
  end
end
