object BrokenChildForm: TBrokenChildForm
  Caption = 'Broken'
  object GoButton: TButton
    Caption = 'Go'
  end
  object StopButton: TButton
    Caption = 'Stop'
    Colour = 5
  end
end
