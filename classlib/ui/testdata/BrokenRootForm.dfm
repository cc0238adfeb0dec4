object BrokenRootForm: TBrokenRootForm
  Caption = 'Broken'
  Nope = 1
  object GoButton: TButton
    Caption = 'Go'
  end
end
