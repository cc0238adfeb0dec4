object HotSpotForm: THotSpotForm
  Left = 0
  Top = 0
  Width = 831
  Height = 645
  Caption = 'Board'
  Color = clWhite
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MainMenu1
  Position = poDesigned
  object MainMenu1: TMainMenu
    Left = 8
    Top = 8
    object File1: TMenuItem
      Caption = '&File'
      object Exit2: TMenuItem
        Caption = '&Exit'
      end
    end
    object Help1: TMenuItem
      Caption = '&Help'
      object About1: TMenuItem
        Caption = '&About'
      end
    end
  end
  object BoardImage1: TBoardImage
    Left = 166
    Top = 130
    Width = 600
    Height = 264
    First = ClockHighlight
    Menu = MainMenu1
    AutoSize = False
    Stretch = True
    Picture.Data = @BOARD_PICTURE@
    object ClockHighlight: TBoardHighlight
      Left = 486
      Top = 88
      Width = 32
      Height = 26
      RadioPanel = ClockPanel
      Title = '&Baud Multiplier'
    end
    object ModeHighlight0: TBoardHighlight
      Left = 98
      Top = 3
      Width = 24
      Height = 190
      RadioPanel = ModePanel
      Title = '&Port Termination'
    end
    object ModeHighlight1: TBoardHighlight
      Left = 518
      Top = 92
      Width = 51
      Height = 97
      RadioPanel = ModePanel
      Title = '&Port Termination'
    end
    object OffsetHighlight: TBoardHighlight
      Left = 250
      Top = 150
      Width = 65
      Height = 65
      HighlightType = htCalibration
      Title = '&Offset'
    end
    object ExtrasHighlight: TBoardHighlight
      Left = 340
      Top = 20
      Width = 40
      Height = 40
      HighlightType = htOptions
      Title = '&Extras'
    end
  end
  object ClockPanel: TRadioPanel
    Left = 357
    Top = 302
    Width = 220
    Height = 59
    BevelOuter = bvNone
    Lines.Strings = (
      'The card has a crystal oscillator that permits selection of baud rat' +
        'es up to 115,200 with this jumper in the 1X position.')
    TabOrder = 0
    OnActivate = PanelActivate
    OnDeactivate = PanelDeactivate
    object ClockJumper: TTwoJumper
      Left = 163
      Top = 27
      Width = 34
      Height = 18
    end
    object ClockBox: TComboBox
      Left = 15
      Top = 20
      Width = 130
      Height = 21
      Style = csDropDownList
      ItemHeight = 13
      TabOrder = 0
      Items.Strings = (
        '1X (up to 115.2Kb)'
        '8X (up to 921.6Kb)')
    end
  end
  object ModePanel: TRadioPanel
    Left = 0
    Top = 176
    Width = 209
    Height = 153
    BevelOuter = bvNone
    Lines.Strings = (
      'Each port is selectable between four serial protocols.'
      ''
      'An RS-485 or RS-422 transmission line should be terminated.')
    TabOrder = 1
    OnActivate = PanelActivate
    OnDeactivate = PanelDeactivate
    object LoadJumper: TTwoJumper
      Left = 48
      Top = 40
      Width = 32
      Height = 16
    end
    object LoadCheck: TCheckBox
      Left = 9
      Top = 96
      Width = 112
      Height = 21
      Caption = 'Terminate'
      TabOrder = 0
    end
  end
end
