object ControlsForm: TControlsForm
  Left = 100
  Top = 80
  ClientWidth = 520
  ClientHeight = 360
  Caption = 'Controls'
  object PortEdit: TEdit
    Left = 8
    Top = 8
    Width = 121
    Height = 21
    MaxLength = 12
    TabOrder = 0
    Text = 'COM1'
    OnChange = EditChange
    OnKeyPress = EditKeyPress
  end
  object LogMemo: TMemo
    Left = 8
    Top = 36
    Width = 185
    Height = 89
    Lines.Strings = (
      'first line'
      'second line')
    ReadOnly = True
    ScrollBars = ssVertical
    TabOrder = 1
  end
  object BaudCombo: TComboBox
    Left = 8
    Top = 132
    Width = 145
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    ItemIndex = 1
    TabOrder = 2
    Text = '19200'
    OnChange = ComboChange
    Items.Strings = (
      '9600'
      '19200'
      '38400')
  end
  object NameCombo: TComboBox
    Left = 8
    Top = 160
    Width = 145
    Height = 21
    ItemHeight = 13
    TabOrder = 3
    Text = 'typed'
    OnChange = ComboChange
    Items.Strings = (
      'alpha'
      'beta')
  end
  object CardList: TListBox
    Left = 200
    Top = 8
    Width = 121
    Height = 60
    ItemHeight = 13
    TabOrder = 4
    OnClick = ListClick
    Items.Strings = (
      'PCI-1'
      'PCI-2')
  end
  object LoadCheck: TCheckBox
    Left = 200
    Top = 76
    Width = 112
    Height = 21
    Caption = 'Terminate'
    Checked = True
    TabOrder = 5
    OnClick = CheckClick
  end
  object RestartGroup: TGroupBox
    Left = 200
    Top = 100
    Width = 150
    Height = 90
    Caption = 'Restart'
    TabOrder = 6
    object SoftRadio: TRadioButton
      Left = 8
      Top = 18
      Width = 130
      Height = 17
      Caption = '"Soft" Restart'
      Checked = True
      TabOrder = 0
      OnClick = RadioClick
    end
    object HardRadio: TRadioButton
      Left = 8
      Top = 40
      Width = 130
      Height = 17
      Caption = 'Hard Restart'
      TabOrder = 1
      OnClick = RadioClick
    end
    object NoRadio: TRadioButton
      Left = 8
      Top = 62
      Width = 130
      Height = 17
      Caption = 'Do Not Restart'
      TabOrder = 2
      OnClick = RadioClick
    end
  end
  object Bar: TProgressBar
    Left = 8
    Top = 196
    Width = 185
    Height = 16
    Max = 20
    Step = 1
    TabOrder = 7
  end
  object OkBtn: TBitBtn
    Left = 360
    Top = 8
    Width = 75
    Height = 25
    Caption = '&OK'
    TabOrder = 8
    Kind = bkOK
  end
  object CloseBtn: TBitBtn
    Left = 360
    Top = 40
    Width = 75
    Height = 25
    TabOrder = 9
    OnClick = CloseClick
    Kind = bkClose
  end
  object InstallList: TCheckListBox
    Left = 200
    Top = 196
    Width = 150
    Height = 80
    ItemHeight = 16
    TabOrder = 10
    OnClickCheck = ClickCheck
    Items.Strings = (
      'C:\ORVEX'
      'D:\Tools\ORVEX'
      'E:\Old')
  end
  object Status: TStatusBar
    Left = 0
    Top = 341
    Width = 520
    Height = 19
    SimplePanel = True
    SimpleText = 'Ready'
  end
  object PetTimer: TTimer
    Enabled = False
    Interval = 500
    OnTimer = TimerTick
    Left = 440
    Top = 8
  end
end
