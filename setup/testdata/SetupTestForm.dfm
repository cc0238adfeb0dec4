object SetupTestForm: TSetupTestForm
  Left = 0
  Top = 0
  Width = 700
  Height = 480
  Caption = 'Setup test'
  Color = clWhite
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
    end
  end
  object BoardImage1: TBoardImage
    Left = 10
    Top = 12
    Width = 600
    Height = 264
    AutoSize = False
    Stretch = True
    CenterOnForm = False
    First = BoardJumper
    Menu = MainMenu1
    Picture.Data = @BOARD_PICTURE@
    object BoardJumper: TTwoJumper
      Left = 20
      Top = 220
    end
  end
  object ClockPanel: TRadioPanel
    Left = 357
    Top = 302
    Width = 220
    Height = 59
    BevelOuter = bvNone
    Color = clWhite
    Lines.Strings = (
      'The card has a crystal oscillator.')
    TabOrder = 0
    object ClockJumper: TTwoJumper
      Left = 163
      Top = 27
      Width = 34
      Height = 18
      OnClick = JumperClick
    end
  end
  object RadioPanel1: TRadioPanel
    Left = 8
    Top = 300
    Width = 200
    Height = 120
    Color = $00C0FFC0
    RadioEnabled = True
    MemoHeight = 40
    FinalAnchors = [akLeft, akTop, akRight]
    OnRadioChange = RadioChange
    object Jumper1: TTwoJumper
      Left = 8
      Top = 8
      OnClick = JumperClick
    end
    object Jumper2: TTwoJumper
      Left = 8
      Top = 32
      Closed = True
      OnClick = JumperClick
    end
    object Jumper3: TTwoJumper
      Left = 60
      Top = 8
      Width = 18
      Height = 34
      Orientation = otLeft
      BorderStyle = bsNone
      OnClick = JumperClick
    end
    object Label1: TLabel
      Left = 100
      Top = 8
      Width = 40
      Height = 17
      Caption = 'M1'
    end
  end
  object RaisedPanel: TRadioPanel
    Left = 220
    Top = 300
    BevelOuter = bvRaised
    Visible = True
  end
end
